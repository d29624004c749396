# vm_write_if_changed(<path> <content>)
# Writes the file only when its content differs, so an unchanged generated file keeps its time stamp
# and rebuilds nothing.
function(vm_write_if_changed path content)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${content}")
endfunction()
