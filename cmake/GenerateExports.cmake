# Generates everything that follows from the one export list (engine/api/vm_exports.def):
#   VellumatExports.h      C prototypes of the readable names (included by Vellumat.h)
#   VmExportBodies.h       the declaration of every built export's body, vm::exports::<name>
#   VmExports.cpp          every export: the entry guard around its body (a stub answers its
#                          failure value without reading an argument), with the export's failure
#                          value, whether it runs on a damaged context and whether it needs a
#                          started engine; then its exported alias and the compile-time check
#                          that the argument bytes are 4 x the argument count
#   VellumatExportTable.h  the host's binding table of numbered exports (name, number, bytes)
#   VmExportRows.h         every row, in list order, for tests and the test host
#   VmExportFunctions.h    the readable functions' addresses, parallel to the rows, for
#                          in-process tests
#   vm_exports.map         the version script that exports exactly the aliases
# Runs at configure time; the list is a configure dependency, so editing it regenerates.
# The list must hold exactly this many rows; a row lost or added by mistake stops the configure.
set(VM_EXPORT_ROW_COUNT 298)

include(${CMAKE_CURRENT_LIST_DIR}/WriteIfChanged.cmake)

# vm_generate_exports(<def file> <output folder>)
function(vm_generate_exports def out_dir)
  if(NOT CMAKE_SCRIPT_MODE_FILE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${def}")
  endif()
  file(STRINGS "${def}" rows)
  set(prototypes "")
  set(bodies "")
  set(guarded "")
  set(table "")
  set(row_table "")
  set(functions "")
  set(symbols "")
  set(seen_exported "")
  set(seen_names "")
  set(seen_numbers "")
  set(row_count 0)
  set(cmptl "")
  foreach(row IN LISTS rows)
    string(STRIP "${row}" row)
    if(row STREQUAL "" OR row MATCHES "^#")
      continue()
    endif()
    # The host's own copy of the compatibility text: a line of its own kind, not a row.
    if(row MATCHES "^cmptl[ \t]*=")
      if(NOT row MATCHES "^cmptl[ \t]*=[ \t]*([0-9]+)$" OR NOT cmptl STREQUAL "")
        message(FATAL_ERROR "${def}: a bad or repeated compatibility line '${row}'")
      endif()
      set(cmptl "${CMAKE_MATCH_1}")
      continue()
    endif()
    math(EXPR row_count "${row_count} + 1")
    string(REPLACE "|" ";" fields "${row}")
    list(LENGTH fields field_count)
    if(NOT field_count EQUAL 10)
      message(FATAL_ERROR "${def}: expected 10 fields in '${row}'")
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
    list(GET values 7 family)
    list(GET values 8 status)
    list(GET values 9 engine)
    if(NOT name MATCHES "^[A-Za-z][A-Za-z0-9]*$" OR NOT bytes MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${def}: bad name or byte count in '${row}'")
    endif()
    if(name IN_LIST seen_names)
      message(FATAL_ERROR "${def}: the name ${name} is listed twice, again in '${row}'")
    endif()
    list(APPEND seen_names "${name}")
    if(number STREQUAL "-")
      set(exported "_${name}_${bytes}")
      set(number_value "0UL")
    elseif(number MATCHES "^[1-9a-f][0-9a-f]*$")
      if(number IN_LIST seen_numbers)
        message(FATAL_ERROR "${def}: the number ${number} is listed twice, again in '${row}'")
      endif()
      list(APPEND seen_numbers "${number}")
      set(exported "_P${number}_${bytes}")
      set(number_value "0x${number}UL")
      string(APPEND table "  {\"${name}\", 0x${number}UL, ${bytes}},\n")
    else()
      message(FATAL_ERROR "${def}: bad export number '${number}' in '${row}' "
                          "(lower-case hexadecimal without leading zeros, or -)")
    endif()
    if(exported IN_LIST seen_exported)
      message(FATAL_ERROR "${def}: ${exported} listed twice, again in '${row}'")
    endif()
    list(APPEND seen_exported "${exported}")
    if(damaged STREQUAL "yes")
      set(allowed "true")
    elseif(damaged STREQUAL "no")
      set(allowed "false")
    else()
      message(FATAL_ERROR "${def}: '${damaged}' is neither yes nor no in '${row}'")
    endif()
    if(engine STREQUAL "any")
      set(needs_engine "false")
    elseif(engine STREQUAL "started")
      set(needs_engine "true")
    else()
      message(FATAL_ERROR "${def}: '${engine}' is neither any nor started in '${row}'")
    endif()
    if(NOT status MATCHES "^(built|stub)$")
      message(FATAL_ERROR "${def}: '${status}' is neither built nor stub in '${row}'")
    endif()
    if(NOT family MATCHES "^[a-z][a-z-]*$")
      message(FATAL_ERROR "${def}: bad family '${family}' in '${row}'")
    endif()
    if((result STREQUAL "void" AND NOT failure STREQUAL "-") OR
       (NOT result STREQUAL "void" AND failure STREQUAL "-"))
      message(FATAL_ERROR "${def}: a failure value is \"-\" exactly for a void result in '${row}'")
    endif()
    # The argument names, to pass the export's arguments on to its body; a stub's parameters
    # are left unnamed, as it reads none.
    set(args "")
    set(unnamed "")
    if(NOT params STREQUAL "void")
      string(REPLACE "," ";" param_list "${params}")
      foreach(param IN LISTS param_list)
        string(STRIP "${param}" param)
        if(NOT param MATCHES "[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)$")
          message(FATAL_ERROR "${def}: parameter '${param}' of ${name} has no name")
        endif()
        list(APPEND args "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "[A-Za-z_][A-Za-z0-9_]*$" "" type "${param}")
        string(STRIP "${type}" type)
        list(APPEND unnamed "${type}")
      endforeach()
    endif()
    list(JOIN args ", " args)
    list(JOIN unnamed ", " unnamed)
    if(unnamed STREQUAL "")
      set(unnamed "void")
    endif()
    string(APPEND prototypes "${result} ${name}(${params});\n")
    if(status STREQUAL "built")
      string(APPEND bodies "${result} ${name}(${params});\n")
      set(signature "${params}")
      set(call "::vm::exports::${name}(${args})")
    else()
      set(signature "${unnamed}")
      set(call "")
    endif()
    if(result STREQUAL "void")
      if(call STREQUAL "")
        set(call_statement "")
      else()
        set(call_statement " ${call}; ")
      endif()
      string(APPEND guarded "void ${name}(${signature}) {
  ::vm::ExportGuardVoid([&] {${call_statement}}, ${allowed}, ${needs_engine});
}
")
    else()
      if(call STREQUAL "")
        set(call "${failure}")
      endif()
      string(APPEND guarded "${result} ${name}(${signature}) {
  return ::vm::ExportGuard<${result}>(
      ${failure}, [&]() -> ${result} { return ${call}; }, ${allowed}, ${needs_engine});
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
    # The row table: the result kind and the failure value as a word.
    if(result STREQUAL "void")
      set(kind "kNone")
      set(failure_word "0")
    elseif(result MATCHES "char\\*$")
      set(kind "kText")
      set(failure_word "0")
    else()
      set(kind "kWord")
      set(failure_word "static_cast<VmWord>(${failure})")
    endif()
    if(status STREQUAL "built")
      set(built "true")
    else()
      set(built "false")
    endif()
    if(engine STREQUAL "any")
      set(any_engine "true")
    else()
      set(any_engine "false")
    endif()
    string(APPEND row_table "    {\"${name}\", \"${exported}\", ${number_value}, ${bytes}, "
                            "ExportResult::${kind}, ${failure_word}, ${built}, ${any_engine}, "
                            "${allowed}, \"${family}\"},\n")
    string(APPEND functions "    reinterpret_cast<ExportFunction>(&::${name}),\n")
  endforeach()
  if(NOT row_count EQUAL VM_EXPORT_ROW_COUNT)
    message(FATAL_ERROR "${def}: ${row_count} rows; the list holds exactly ${VM_EXPORT_ROW_COUNT}")
  endif()
  if(cmptl STREQUAL "")
    message(FATAL_ERROR "${def}: the compatibility line 'cmptl = <text>' is missing")
  endif()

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
// The body of every built export: a plain function that the generated export runs in its entry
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

/* The host's own copy of the compatibility text, which closes the table: a host checks it
 * against VM_CMPTL_NO of Vellumat.h before it loads an engine. */
static const char kVmExportTableCmptlNo[] = \"${cmptl}\";

#endif /* VELLUMAT_EXPORT_TABLE_H */
")
  vm_write_if_changed("${out_dir}/VmExportRows.h"
"// Generated from vm_exports.def by GenerateExports.cmake; do not edit.
// Every row of the export list, in list order: what tests and the test host need to call an
// export through its argument count and result kind and to know its answer when refused.
#pragma once

#include \"api/Vellumat.h\"

namespace vm {

enum class ExportResult { kWord, kText, kNone };

struct ExportRowInfo {
  const char* name;
  const char* exported;  // the alias the library exports
  unsigned long number;  // 0 for a plainly named export
  int argBytes;
  ExportResult result;
  VmWord failure;        // a text's failure is null, read as the word 0
  bool built;
  bool anyEngine;        // runs with no engine started
  bool whenDamaged;      // runs on a damaged context
  const char* family;
};

inline constexpr int kExportRowCount = ${VM_EXPORT_ROW_COUNT};

inline constexpr ExportRowInfo kExportRows[kExportRowCount] = {
${row_table}};

}  // namespace vm
")
  vm_write_if_changed("${out_dir}/VmExportFunctions.h"
"// Generated from vm_exports.def by GenerateExports.cmake; do not edit.
// The readable function of every row, parallel to kExportRows, for in-process tests.
#pragma once

#include \"VmExportRows.h\"

namespace vm {

using ExportFunction = void (*)();

inline const ExportFunction kExportFunctions[kExportRowCount] = {
${functions}};

}  // namespace vm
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

# vm_generate_engine_double(<def file> <output file> [SKIP <name>...])
# A stand-in engine for a host's tests: every row of the list becomes a C definition under its
# exported name that answers the row's failure value without reading an argument; the rows named
# in SKIP are left for the double's own source. The last numbered row is compiled only without
# ENGINE_DOUBLE_WITHOUT_LAST_ENTRY, for the variant that lacks it.
function(vm_generate_engine_double def out_file)
  cmake_parse_arguments(ARG "" "" "SKIP" ${ARGN})
  file(STRINGS "${def}" rows)
  set(definitions "")
  set(last "")
  foreach(row IN LISTS rows)
    string(STRIP "${row}" row)
    if(row STREQUAL "" OR row MATCHES "^#" OR row MATCHES "^cmptl[ \t]*=")
      continue()
    endif()
    string(REPLACE "|" ";" fields "${row}")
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
    if(number STREQUAL "-")
      set(exported "_${name}_${bytes}")
    else()
      set(exported "_P${number}_${bytes}")
    endif()
    if(name IN_LIST ARG_SKIP)
      continue()
    endif()
    set(unnamed "")
    if(NOT params STREQUAL "void")
      string(REPLACE "," ";" param_list "${params}")
      foreach(param IN LISTS param_list)
        string(STRIP "${param}" param)
        string(REGEX REPLACE "[A-Za-z_][A-Za-z0-9_]*$" "" type "${param}")
        string(STRIP "${type}" type)
        list(APPEND unnamed "${type}")
      endforeach()
    endif()
    list(JOIN unnamed ", " unnamed)
    if(unnamed STREQUAL "")
      set(unnamed "void")
    endif()
    if(result STREQUAL "void")
      set(body "")
    else()
      set(body " return ${failure}; ")
    endif()
    set(definition "extern \"C\" ${result} ${exported}(${unnamed}) {${body}}\n")
    if(NOT number STREQUAL "-")
      if(NOT last STREQUAL "")
        string(APPEND definitions "${last}")
      endif()
      set(last "${definition}")
    else()
      string(APPEND definitions "${definition}")
    endif()
  endforeach()
  get_filename_component(folder "${out_file}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  vm_write_if_changed("${out_file}"
"// Generated from vm_exports.def by GenerateExports.cmake; do not edit.
// Every export the engine double does not write by hand, answering its failure value.
#include \"api/Vellumat.h\"

${definitions}
#ifndef ENGINE_DOUBLE_WITHOUT_LAST_ENTRY
${last}#endif
")
endfunction()
