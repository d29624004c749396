// The viewer's pictures (toolbar buttons, program icon, About picture), compiled in from
// app/resources/ (drawn by tools/art/draw_viewer_art.py).
#pragma once

#include <span>

#include "sys/EmbeddedResource.h"

namespace trevik {

using vm::sys::EmbeddedResource;

// Every picture, in the order of the manifest.
std::span<const EmbeddedResource> EmbeddedResources();

}  // namespace trevik
