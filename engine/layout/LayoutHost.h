// What layout asks of the engine context above it. The engine context implements it; with no
// context current (tools and tests that lay out alone) layout does without.
#pragma once

namespace vm {

class LayoutHost {
 public:
  LayoutHost() = default;
  LayoutHost(const LayoutHost&) = delete;
  LayoutHost& operator=(const LayoutHost&) = delete;
  virtual ~LayoutHost() = default;

  // The SETUP file's FONTMAP replacement for a face, or none.
  virtual const char* FindFontMap(const char* face) { (void)face; return nullptr; }
};

// The engine context in use, as layout sees it; none when no engine context is current.
LayoutHost* CurrentLayoutHost();

}  // namespace vm
