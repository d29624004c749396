# Helpers that keep each folder's CMakeLists.txt to a list of sources.

# The engine's modules in layer order: a module may include its own headers and those of the
# modules before it, never those after it. tests/core/check-includes holds the same table.
set(VM_ENGINE_LAYERS
  core
  variant
  sgml/resources
  sgml/model
  sgml/parser
  style
  search
  layout
  dbcs
  view
  graphics
  web
  context
  api)

# Each module's folder is reachable through an include root of its own, a folder in the build tree
# holding one link to the module's sources under its engine path (for example
# include-roots/sgml/model/sgml/model). A module sees only the roots of its own layer and those
# below, so an include that points up fails to compile. Above core, every module may also include
# the public header api/Vellumat.h (plain C types and records), which has a root of its own.
function(vm_engine_include_roots out folder)
  set(roots ${VM_GENERATED_API_DIR})
  set(public_root ${CMAKE_BINARY_DIR}/include-roots/api-public)
  if(NOT EXISTS ${public_root}/api/Vellumat.h)
    file(MAKE_DIRECTORY ${public_root}/api)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/engine/api/Vellumat.h ${public_root}/api/Vellumat.h SYMBOLIC)
  endif()
  if(NOT folder STREQUAL "core")
    list(APPEND roots ${public_root})
  endif()
  foreach(layer IN LISTS VM_ENGINE_LAYERS)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${layer})
    if(NOT EXISTS ${root}/${layer})
      get_filename_component(parent ${root}/${layer} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/engine/${layer} ${root}/${layer} SYMBOLIC)
    endif()
    list(APPEND roots ${root})
    if(layer STREQUAL folder)
      set(${out} ${roots} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "engine folder ${folder} is not in VM_ENGINE_LAYERS")
endfunction()

# vm_engine_module(<name> [DOUBLE_BYTE_ONLY] [FOLDER <engine folder>] SOURCES ... [LIBRARIES ...])
# One object library per engine module (engine_<name>), position-independent with hidden
# visibility, seeing only the include roots its layer allows. Every module is linked into both
# engine libraries and into the static vm_engine library that tests and tools use; a
# DOUBLE_BYTE_ONLY module only into the double-byte library and vm_engine_j.
function(vm_engine_module name)
  cmake_parse_arguments(ARG "DOUBLE_BYTE_ONLY" "FOLDER" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${name})
  endif()
  set(target engine_${name})
  vm_engine_include_roots(roots ${ARG_FOLDER})
  add_library(${target} OBJECT ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PRIVATE ${roots})
  # Every engine module may call the platform layers the engine context stands on.
  target_link_libraries(${target} PUBLIC vmplat_sys vmplat_wnd ${ARG_LIBRARIES})
  if(NOT ARG_DOUBLE_BYTE_ONLY)
    set_property(GLOBAL APPEND PROPERTY VM_ENGINE_MODULES ${target})
  endif()
endfunction()

# vm_platform_layer(<name> SOURCES ... [LIBRARIES ...] [PRIVATE_LIBRARIES ...])
# A platform layer is a shared library in <build>/bin, so a process holds one copy of its state.
# PRIVATE_LIBRARIES stay inside the layer: their include paths never reach the engine.
function(vm_platform_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;PRIVATE_LIBRARIES" ${ARGN})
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
  if(ARG_PRIVATE_LIBRARIES)
    target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_LIBRARIES})
  endif()
endfunction()

# vm_test_area(<label> [NO_ENGINE | DOUBLE_BYTE] SOURCES ... [LIBRARIES ...])
# One test executable per area (vm_<label>_tests), registered test by test and labelled.
# NO_ENGINE links only the engine-free helpers and GoogleTest's own main (no library start-up),
# so a direct call into the engine fails to link. DOUBLE_BYTE links the double-byte engine. PART names a second executable of the area
# (vm_<label>_<part>_tests), for tests that need an ENVIRONMENT (VAR=VALUE...) of their own.
function(vm_test_area label)
  cmake_parse_arguments(ARG "NO_ENGINE;DOUBLE_BYTE" "PART;FIXTURES;LABEL"
                        "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  if(ARG_PART)
    set(target vm_${label}_${ARG_PART}_tests)
  else()
    set(target vm_${label}_tests)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  if(ARG_NO_ENGINE)
    set(support vm_test_base GTest::gtest_main)
  elseif(ARG_DOUBLE_BYTE)
    set(support vm_test_support_j)
  else()
    set(support vm_test_support)
  endif()
  target_link_libraries(${target} PRIVATE ${support} ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    VM_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    VM_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  # Parsing the GoogleTest headers is most of a test file's compile time: parse them once per area.
  target_precompile_headers(${target} PRIVATE
    <gtest/gtest.h> <cstdint> <cstring> <memory> <string> <vector>)
  # A label of its own picks a part out (ctest -L takes a pattern: "api-reentry" runs with -L api).
  if(ARG_LABEL)
    set(properties LABELS ${ARG_LABEL})
  else()
    set(properties LABELS ${label})
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  # What the area's tests read that a setup test prepares first.
  if(ARG_FIXTURES)
    list(APPEND properties FIXTURES_REQUIRED ${ARG_FIXTURES})
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
endfunction()
