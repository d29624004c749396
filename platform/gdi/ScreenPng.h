// A PNG of a screen bitmap, written for speed rather than size.
#pragma once

#include <cstdint>
#include <cstdio>

namespace vm::gdi {

// Writes width x height pixels (0x00RRGGBB, rows one after the other) as an 8-bit RGB PNG;
// false when a write failed.
bool WriteScreenPng(const uint32_t* pixels, int width, int height, std::FILE* file);

}  // namespace vm::gdi
