# Helpers that keep each folder's CMakeLists.txt to a list of sources.

# vm_engine_module(<name> SOURCES ...)
# One object library per engine subsystem (engine_<name>), position-independent with hidden
# visibility. Every module is linked into both engine libraries and into the static
# vm_engine library that tests and tools use.
function(vm_engine_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  set(target engine_${name})
  add_library(${target} OBJECT ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/engine ${VM_GENERATED_API_DIR})
  # Every engine module may call the platform layers the engine context stands on.
  target_link_libraries(${target} PUBLIC vmplat_sys vmplat_wnd ${ARG_LIBRARIES})
  set_property(GLOBAL APPEND PROPERTY VM_ENGINE_MODULES ${target})
endfunction()

# vm_platform_layer(<name> SOURCES ... [LIBRARIES ...])
# A platform layer is a shared library in <build>/bin, so a process holds one copy of its state.
function(vm_platform_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  set(target vmplat_${name})
  add_library(${target} SHARED ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/platform)
  # clang's sanitizers leave their runtime to the program, so fuzz builds allow undefined
  # symbols in shared libraries.
  if(NOT VM_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  if(ARG_LIBRARIES)
    target_link_libraries(${target} PUBLIC ${ARG_LIBRARIES})
  endif()
endfunction()

# vm_test_area(<label> SOURCES ... [LIBRARIES ...])
# One test executable per area (vm_<label>_tests), registered test by test and labelled.
function(vm_test_area label)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  set(target vm_${label}_tests)
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE vm_test_support ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    VM_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    VM_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  # Parsing the GoogleTest headers is most of a test file's compile time: parse them once per area.
  target_precompile_headers(${target} PRIVATE
    <gtest/gtest.h> <cstdint> <cstring> <memory> <string> <vector>)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label})
endfunction()
