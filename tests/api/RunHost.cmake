# Runs "vmtool host" under a test WIN.INI whose MAINHOME is a scratch folder and compares its
# output and exit status.
# Run as: cmake -DVMTOOL=<vmtool> -DWORK_DIR=<scratch> -DARGS=<arguments, |-separated>
#   -DSTATUS=<expected exit status> (-DGOLDEN=<file> | -DEXPECT=<text of the whole output>)
#   [-DFILES=<files copied into the home>] -P RunHost.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home/tmp" "${WORK_DIR}/tmpdir")
file(WRITE "${WORK_DIR}/win.ini" "[ZEAPP]\nMAINHOME=${WORK_DIR}/home\nTEMPHOME=${WORK_DIR}/home/tmp\n")
foreach(file IN LISTS FILES)
  file(COPY "${file}" DESTINATION "${WORK_DIR}/home")
endforeach()
string(REPLACE "|" ";" ARGS "${ARGS}")
set(ENV{VELLUMAT_WIN_INI} "${WORK_DIR}/win.ini")
set(ENV{TMPDIR} "${WORK_DIR}/tmpdir")
execute_process(COMMAND "${VMTOOL}" host ${ARGS}
                WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(DEFINED GOLDEN)
  file(READ "${GOLDEN}" expected)
else()
  set(expected "${EXPECT}\n")
endif()
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${output}${errors}")
endif()
if(NOT output STREQUAL expected)
  file(WRITE "${WORK_DIR}/output" "${output}")
  message(FATAL_ERROR "output differs (${WORK_DIR}/output):\n${output}\nexpected:\n${expected}\n${errors}")
endif()
