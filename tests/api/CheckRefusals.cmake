# Runs the export generator on damaged copies of the export list; each must stop the configure
# with a message naming what is wrong.
# Run as: cmake -DSOURCE_DIR=<project> -DWORK_DIR=<scratch folder> -P CheckRefusals.cmake
cmake_minimum_required(VERSION 3.25)
set(def "${SOURCE_DIR}/engine/api/vm_exports.def")
file(STRINGS "${def}" lines)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/run.cmake"
  "cmake_minimum_required(VERSION 3.25)\n"
  "include(\"${SOURCE_DIR}/cmake/GenerateExports.cmake\")\n"
  "vm_generate_exports(\"\${DEF}\" \"${WORK_DIR}/out\")\n")

# Writes the list with the row of `name` dropped, duplicated or replaced, and checks the answer.
function(check_refusal label expected)
  set(rows "")
  foreach(line IN LISTS lines)
    string(APPEND rows "${line}\n")
  endforeach()
  foreach(edit IN LISTS ARGN)
    string(REGEX REPLACE "^([^=]*)=>(.*)$" "\\1;\\2" pair "${edit}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(REPLACE "${from}" "${to}" rows "${rows}")
  endforeach()
  file(WRITE "${WORK_DIR}/${label}.def" "${rows}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DDEF=${WORK_DIR}/${label}.def -P ${WORK_DIR}/run.cmake
                  RESULT_VARIABLE status ERROR_VARIABLE error OUTPUT_QUIET)
  if(status EQUAL 0)
    message(FATAL_ERROR "${label}: the generator accepted the list")
  endif()
  string(REGEX REPLACE "[ \n]+" " " error "${error}")
  if(NOT error MATCHES "${expected}")
    message(FATAL_ERROR "${label}: expected '${expected}' in: ${error}")
  endif()
  message(STATUS "${label}: refused")
endfunction()

# The unchanged list is accepted.
execute_process(COMMAND ${CMAKE_COMMAND} -DDEF=${def} -P ${WORK_DIR}/run.cmake
                RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the export list itself is refused: ${error}")
endif()

check_refusal(lost_row "297 rows"
  "VmGetApiLevel | 8aa14 | 0 | VmWord | void | 0 | yes | engine | built | any\n=>")
check_refusal(repeated_number "number 8aa14 is listed twice, again in 'VmGetApiLevel"
  "VmGetApiLevel | 8aa14 |=>VmNewApiLevel | 8aa14 | 0 | VmWord | void | 0 | yes | engine | stub | any\nVmGetApiLevel | 8aa14 |")
check_refusal(repeated_name "VmGetApiLevel is listed twice"
  "VmPassThrough | 223cea |=>VmGetApiLevel | 223cea |")
check_refusal(leading_zero "bad export number '08aa14'"
  "VmGetApiLevel | 8aa14 |=>VmGetApiLevel | 08aa14 |")
check_refusal(upper_case "bad export number '8AA14'"
  "VmGetApiLevel | 8aa14 |=>VmGetApiLevel | 8AA14 |")
check_refusal(missing_cmptl "the compatibility line 'cmptl = <text>' is missing"
  "\ncmptl=>\n#")
check_refusal(bad_cmptl "a bad or repeated compatibility line 'cmptl = 98o701'"
  "980701=>98o701")
check_refusal(repeated_cmptl "a bad or repeated compatibility line 'cmptl = 980702'"
  "980701=>980701\ncmptl = 980702")
