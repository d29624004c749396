// What the SDATA font map asks the host about one SDATA font (VM_EV_SDATA_FONT), and the answer.
#pragma once

#include <string>

namespace vm {

// The caller presets weight, slant and code to 0 (empty) and size to 100; a non-zero answer of
// the host overwrites the names, the code and the size, and the weight and slant only when its
// style flags say so.
struct SdataFontRequest {
  std::string face;
  std::string secondName;
  std::string weight;  // "b" for bold
  std::string slant;   // "r", "i" or "e"
  int code = 0;
  int size = 100;
  // A copy of the host's answer text.
  std::string answer;
};

}  // namespace vm
