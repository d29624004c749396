# Compiles FIXTURE (a folder holding t.sgm and t.vmb) into a scratch file and compares it with
# the golden byte for byte. The document is compiled in place of a copy so its name is "t.sgm".
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${FIXTURE}/t.sgm DESTINATION ${WORK})
execute_process(COMMAND ${VMTOOL} compile ${WORK}/t.sgm ${WORK}/t.vmb RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vmtool compile exited with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FIXTURE}/t.vmb ${WORK}/t.vmb
                RESULT_VARIABLE differs)
if(differs)
  file(READ ${WORK}/t.vmb got HEX)
  file(READ ${FIXTURE}/t.vmb want HEX)
  message(FATAL_ERROR "compiled bytes differ:\n want ${want}\n got  ${got}")
endif()
