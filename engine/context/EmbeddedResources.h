// The engine library's built-in pictures (icons and cursors), compiled into the library.
#pragma once

#include <span>

#include "sys/EmbeddedResource.h"

namespace vm {

using sys::EmbeddedResource;

// Every embedded picture, in the order of the resource manifest.
std::span<const EmbeddedResource> EmbeddedResources();

}  // namespace vm
