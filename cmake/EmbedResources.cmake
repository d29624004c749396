# Turns the PNG files listed in a manifest into a C++ source of byte arrays and a resource table.
# Run as: cmake -DMANIFEST=<resources.txt> -DOUTPUT=<file.cpp> -P EmbedResources.cmake
# Each manifest row is "kind name hotX hotY"; the picture is <name>.png beside the manifest.
# -DHEADER=<include> and -DNAMESPACE=<name> place the table elsewhere than the engine's (the header
# declares EmbeddedResources() in that namespace and names sys::EmbeddedResource there).
if(NOT DEFINED HEADER)
  set(HEADER "context/EmbeddedResources.h")
endif()
if(NOT DEFINED NAMESPACE)
  set(NAMESPACE "vm")
endif()

get_filename_component(res_dir "${MANIFEST}" DIRECTORY)
file(STRINGS "${MANIFEST}" rows)

set(arrays "")
set(table "")
set(index 0)
foreach(row IN LISTS rows)
  string(STRIP "${row}" row)
  if(row STREQUAL "" OR row MATCHES "^#")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
  list(LENGTH fields field_count)
  if(NOT field_count EQUAL 4)
    message(FATAL_ERROR "${MANIFEST}: bad row '${row}'")
  endif()
  list(GET fields 0 kind)
  list(GET fields 1 name)
  list(GET fields 2 hot_x)
  list(GET fields 3 hot_y)
  if(NOT kind MATCHES "^(bitmap|cursor)$")
    message(FATAL_ERROR "${MANIFEST}: unknown kind '${kind}'")
  endif()
  file(READ "${res_dir}/${name}.png" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n  " bytes "${bytes}")
  string(APPEND arrays "const unsigned char kPng${index}[${size}] = {\n  ${bytes}\n};\n")
  if(kind STREQUAL "bitmap")
    set(kind_value "EmbeddedResource::kBitmap")
  else()
    set(kind_value "EmbeddedResource::kCursor")
  endif()
  string(APPEND table "  {${kind_value}, \"${name}\", kPng${index}, ${size}, ${hot_x}, ${hot_y}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated from ${MANIFEST} by EmbedResources.cmake; do not edit.
#include \"${HEADER}\"

namespace ${NAMESPACE} {

namespace {

${arrays}
const EmbeddedResource kTable[] = {
${table}};

}  // namespace

std::span<const EmbeddedResource> EmbeddedResources() { return kTable; }

}  // namespace ${NAMESPACE}
")

# Rewrite only on change, so an unchanged manifest does not rebuild the engine.
include(${CMAKE_CURRENT_LIST_DIR}/WriteIfChanged.cmake)
vm_write_if_changed("${OUTPUT}" "${content}")
