# Checks that an engine library defines exactly the dynamic symbols of the export list.
# Run as: cmake -DNM=<nm> -DLIBRARY=<lib.so> -DVERSION_SCRIPT=<vm_exports.map> -DCOUNT=<n>
#   -P CheckExports.cmake
file(STRINGS "${VERSION_SCRIPT}" script_lines REGEX "^    [A-Za-z_0-9]+;$")
set(expected "")
foreach(line IN LISTS script_lines)
  string(STRIP "${line}" line)
  string(REPLACE ";" "" name "${line}")
  list(APPEND expected "${name}")
endforeach()
list(SORT expected)

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" rows "${listing}")
set(found "")
foreach(row IN LISTS rows)
  if(row MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) (.+)$")
    list(APPEND found "${CMAKE_MATCH_2}")
  endif()
endforeach()
list(SORT found)

if(NOT found STREQUAL expected)
  message(FATAL_ERROR "${LIBRARY} defines:\n  ${found}\nexpected exactly:\n  ${expected}")
endif()
list(LENGTH found count)
if(DEFINED COUNT AND NOT count EQUAL COUNT)
  message(FATAL_ERROR "${LIBRARY} defines ${count} exports, expected ${COUNT}")
endif()
message(STATUS "${LIBRARY}: exactly the ${count} listed exports")
