# Generates everything that follows from the one export list (engine/api/vm_exports.def):
#   VellumatExports.h      C prototypes of the readable names (included by Vellumat.h)
#   VmExportAliases.h      per export, the exported alias and the compile-time check that the
#                          argument bytes are 4 x the argument count (VM_EXPORT_ALIAS(name))
#   VellumatExportTable.h  the host's binding table of numbered exports (name, number, bytes)
#   vm_exports.map         the version script that exports exactly the aliases
# Runs at configure time; the list is a configure dependency, so editing it regenerates.

include(${CMAKE_CURRENT_LIST_DIR}/WriteIfChanged.cmake)

# vm_generate_exports(<def file> <output folder>)
function(vm_generate_exports def out_dir)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${def}")
  file(STRINGS "${def}" rows)
  set(prototypes "")
  set(aliases "")
  set(table "")
  set(symbols "")
  set(seen "")
  foreach(row IN LISTS rows)
    string(STRIP "${row}" row)
    if(row STREQUAL "" OR row MATCHES "^#")
      continue()
    endif()
    string(REPLACE "|" ";" fields "${row}")
    list(LENGTH fields field_count)
    if(NOT field_count EQUAL 5)
      message(FATAL_ERROR "${def}: expected 5 fields in '${row}'")
    endif()
    set(values "")
    foreach(field IN LISTS fields)
      string(STRIP "${field}" field)
      list(APPEND values "${field}")
    endforeach()
    list(GET values 0 name)
    list(GET values 1 number)
    list(GET values 2 bytes)
    list(GET values 3 result)
    list(GET values 4 params)
    if(NOT name MATCHES "^[A-Za-z][A-Za-z0-9]*$" OR NOT bytes MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${def}: bad name or byte count in '${row}'")
    endif()
    if(number STREQUAL "-")
      set(exported "_${name}_${bytes}")
    elseif(number MATCHES "^[0-9a-f]+$")
      set(exported "_P${number}_${bytes}")
      string(APPEND table "  {\"${name}\", 0x${number}UL, ${bytes}},\n")
    else()
      message(FATAL_ERROR "${def}: bad export number '${number}' (lower-case hexadecimal or -)")
    endif()
    if(exported IN_LIST seen)
      message(FATAL_ERROR "${def}: ${exported} listed twice")
    endif()
    list(APPEND seen "${exported}")
    string(APPEND prototypes "${result} ${name}(${params});\n")
    math(EXPR words "${bytes} / 4")
    string(APPEND aliases "#define VM_EXPORT_ALIAS_${name} \\
  static_assert(4 * ::vm::ExportArgCount(&${name}) == ${bytes}, \\
                \"${name}: the export list says ${bytes} argument bytes, ${words} words\"); \\
  extern \"C\" __attribute__((alias(\"${name}\"), visibility(\"default\"))) \\
  decltype(${name}) ${exported};\n")
    string(APPEND symbols "    ${exported};\n")
  endforeach()

  file(MAKE_DIRECTORY "${out_dir}")
  vm_write_if_changed("${out_dir}/VellumatExports.h"
"/* Generated from vm_exports.def by GenerateExports.cmake; do not edit. */
#ifndef VELLUMAT_EXPORTS_H
#define VELLUMAT_EXPORTS_H

#ifdef __cplusplus
extern \"C\" {
#endif

${prototypes}
#ifdef __cplusplus
}
#endif

#endif /* VELLUMAT_EXPORTS_H */
")
  vm_write_if_changed("${out_dir}/VmExportAliases.h"
"// Generated from vm_exports.def by GenerateExports.cmake; do not edit.
// VM_EXPORT_ALIAS(name) goes after the definition of an export, in the same source file.
#pragma once

#include \"api/ExportArgs.h\"

#define VM_EXPORT_ALIAS(name) VM_EXPORT_ALIAS_##name

${aliases}")
  vm_write_if_changed("${out_dir}/VellumatExportTable.h"
"/* Generated from vm_exports.def by GenerateExports.cmake; do not edit.
 * The numbered exports, for a host that binds them by their decorated names (\"_P%lx@%d\"). */
#ifndef VELLUMAT_EXPORT_TABLE_H
#define VELLUMAT_EXPORT_TABLE_H

typedef struct VmExportRow {
  const char* name;
  unsigned long number;
  int argBytes;
} VmExportRow;

static const VmExportRow kVmExportTable[] = {
${table}};

#endif /* VELLUMAT_EXPORT_TABLE_H */
")
  vm_write_if_changed("${out_dir}/vm_exports.map"
"/* Generated from vm_exports.def by GenerateExports.cmake; do not edit. */
{
  global:
${symbols}  local:
    *;
};
")
endfunction()
