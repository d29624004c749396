# Generates everything that follows from the one export list (engine/api/vm_exports.def):
#   VellumatExports.h      C prototypes of the readable names (included by Vellumat.h)
#   VmExportBodies.h       the declaration of every export's body, vm::exports::<name>
#   VmExports.cpp          every export: the entry guard around its body, with the export's
#                          failure value and whether it runs on a damaged context; then its
#                          exported alias and the compile-time check that the argument bytes are
#                          4 x the argument count
#   VellumatExportTable.h  the host's binding table of numbered exports (name, number, bytes)
#   vm_exports.map         the version script that exports exactly the aliases
# Runs at configure time; the list is a configure dependency, so editing it regenerates.

include(${CMAKE_CURRENT_LIST_DIR}/WriteIfChanged.cmake)

# vm_generate_exports(<def file> <output folder>)
function(vm_generate_exports def out_dir)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${def}")
  file(STRINGS "${def}" rows)
  set(prototypes "")
  set(bodies "")
  set(guarded "")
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
    if(NOT field_count EQUAL 7)
      message(FATAL_ERROR "${def}: expected 7 fields in '${row}'")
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
    list(GET values 5 failure)
    list(GET values 6 damaged)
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
    if(damaged STREQUAL "yes")
      set(allowed "true")
    elseif(damaged STREQUAL "no")
      set(allowed "false")
    else()
      message(FATAL_ERROR "${def}: '${damaged}' is neither yes nor no in '${row}'")
    endif()
    if((result STREQUAL "void" AND NOT failure STREQUAL "-") OR
       (NOT result STREQUAL "void" AND failure STREQUAL "-"))
      message(FATAL_ERROR "${def}: a failure value is \"-\" exactly for a void result in '${row}'")
    endif()
    # The argument names, to pass the export's arguments on to its body.
    set(args "")
    if(NOT params STREQUAL "void")
      string(REPLACE "," ";" param_list "${params}")
      foreach(param IN LISTS param_list)
        string(STRIP "${param}" param)
        if(NOT param MATCHES "[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)$")
          message(FATAL_ERROR "${def}: parameter '${param}' of ${name} has no name")
        endif()
        list(APPEND args "${CMAKE_MATCH_1}")
      endforeach()
    endif()
    list(JOIN args ", " args)
    string(APPEND prototypes "${result} ${name}(${params});\n")
    string(APPEND bodies "${result} ${name}(${params});\n")
    if(result STREQUAL "void")
      string(APPEND guarded "void ${name}(${params}) {
  ::vm::ExportGuardVoid([&] { ::vm::exports::${name}(${args}); }, ${allowed});
}
")
    else()
      string(APPEND guarded "${result} ${name}(${params}) {
  return ::vm::ExportGuard<${result}>(
      ${failure}, [&]() -> ${result} { return ::vm::exports::${name}(${args}); }, ${allowed});
}
")
    endif()
    math(EXPR words "${bytes} / 4")
    string(APPEND guarded "static_assert(4 * ::vm::ExportArgCount(&${name}) == ${bytes},
              \"${name}: the export list says ${bytes} argument bytes, ${words} words\");
extern \"C\" __attribute__((alias(\"${name}\"), visibility(\"default\")))
decltype(${name}) ${exported};

")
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
  vm_write_if_changed("${out_dir}/VmExportBodies.h"
"// Generated from vm_exports.def by GenerateExports.cmake; do not edit.
// The body of every export: a plain function that the generated export runs in its entry
// guard. Each family's source defines the bodies of its exports.
#pragma once

#include \"api/Vellumat.h\"

namespace vm::exports {

${bodies}
}  // namespace vm::exports
")
  vm_write_if_changed("${out_dir}/VmExports.cpp"
"// Generated from vm_exports.def by GenerateExports.cmake; do not edit.
// Every export: its body in the entry guard, then its exported alias.
#include \"VmExportBodies.h\"
#include \"api/ExportArgs.h\"
#include \"api/ExportGuard.h\"

${guarded}")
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
