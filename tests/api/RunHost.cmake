# Runs "vmtool host" under a test WIN.INI whose MAINHOME is a scratch folder and compares its
# output and exit status.
# Run as: cmake -DVMTOOL=<vmtool> -DWORK_DIR=<scratch> -DARGS=<arguments, |-separated>
#   -DSTATUS=<expected exit status> (-DGOLDEN=<file> | -DEXPECT=<text of the whole output>)
#   [-DFILES=<files copied into the home, |-separated>] [-DAFTER_BINDING=ON: the golden leaves
#   out the binding line] [-DREAL_FONTS=ON: the real fonts, not the fixed-metric test font]
#   [-DKEEP=<files the script writes into the work folder, |-separated> -DKEEP_DIR=<where they
#   are copied after a pass>] [-DCOMPILE=<document compiled into the work folder
#   first>] [-DSAME_DUMP=<two files of the work folder, |-separated, whose vmtool esis dumps must
#   agree afterwards>] [-DARTIFACTS=<folder: the script is run again in the real fonts and the
#   PNG files it writes are kept there>] -P RunHost.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/home/tmp" "${WORK_DIR}/tmpdir")
file(WRITE "${WORK_DIR}/win.ini" "[ZEAPP]\nMAINHOME=${WORK_DIR}/home\nTEMPHOME=${WORK_DIR}/home/tmp\n")
string(REPLACE "|" ";" FILES "${FILES}")
foreach(file IN LISTS FILES)
  file(COPY "${file}" DESTINATION "${WORK_DIR}/home")
endforeach()
if(DEFINED COMPILE)
  get_filename_component(compiled "${COMPILE}" NAME_WE)
  file(COPY "${COMPILE}" DESTINATION "${WORK_DIR}")
  execute_process(COMMAND "${VMTOOL}" compile "${COMPILE}" "${WORK_DIR}/${compiled}.vmb"
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vmtool compile failed: ${errors}")
  endif()
endif()
string(REPLACE "|" ";" ARGS "${ARGS}")
set(ENV{VELLUMAT_WIN_INI} "${WORK_DIR}/win.ini")
set(ENV{TMPDIR} "${WORK_DIR}/tmpdir")
if(NOT REAL_FONTS)
  set(ENV{VELLUMAT_FIXED_FONTS} 1)
endif()
execute_process(COMMAND "${VMTOOL}" host ${ARGS}
                WORKING_DIRECTORY "${WORK_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(DEFINED GOLDEN)
  file(READ "${GOLDEN}" expected)
else()
  set(expected "${EXPECT}\n")
endif()
# A golden for both libraries starts after the binding line, the one line they differ in.
if(AFTER_BINDING)
  string(FIND "${output}" "\n" binding_end)
  math(EXPR binding_end "${binding_end} + 1")
  string(SUBSTRING "${output}" ${binding_end} -1 output)
endif()
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${output}${errors}")
endif()
if(NOT output STREQUAL expected)
  file(WRITE "${WORK_DIR}/output" "${output}")
  message(FATAL_ERROR "output differs (${WORK_DIR}/output):\n${output}\nexpected:\n${expected}\n${errors}")
endif()
if(DEFINED SAME_DUMP)
  string(REPLACE "|" ";" SAME_DUMP "${SAME_DUMP}")
  set(index 0)
  foreach(file IN LISTS SAME_DUMP)
    execute_process(COMMAND "${VMTOOL}" esis --positions --marks --all-attrs --model "${file}"
                    WORKING_DIRECTORY "${WORK_DIR}" OUTPUT_VARIABLE dump${index} ERROR_VARIABLE errors)
    if(dump${index} STREQUAL "")
      message(FATAL_ERROR "no dump of ${file}: ${errors}")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  if(NOT dump0 STREQUAL dump1)
    message(FATAL_ERROR "the dumps differ:\n${dump0}\n---\n${dump1}")
  endif()
endif()
if(DEFINED ARTIFACTS)
  # The same script in the real fonts: its pictures are kept for a reader, not compared.
  set(real "${WORK_DIR}/real")
  file(MAKE_DIRECTORY "${real}")
  file(WRITE "${real}/win.ini" "[ZEAPP]\nMAINHOME=${WORK_DIR}/home\nTEMPHOME=${WORK_DIR}/home/tmp\n")
  set(ENV{VELLUMAT_WIN_INI} "${real}/win.ini")
  unset(ENV{VELLUMAT_FIXED_FONTS})
  execute_process(COMMAND "${VMTOOL}" host ${ARGS}
                  WORKING_DIRECTORY "${real}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status STREQUAL STATUS)
    message(FATAL_ERROR "real fonts: exit status ${status}, expected ${STATUS}\n${output}${errors}")
  endif()
  file(GLOB pictures "${real}/*.png")
  file(MAKE_DIRECTORY "${ARTIFACTS}")
  file(COPY ${pictures} DESTINATION "${ARTIFACTS}")
endif()
if(DEFINED KEEP)
  string(REPLACE "|" ";" KEEP "${KEEP}")
  foreach(file IN LISTS KEEP)
    file(COPY "${WORK_DIR}/${file}" DESTINATION "${KEEP_DIR}")
  endforeach()
endif()
