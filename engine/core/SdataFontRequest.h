// What the engine asks the host when the SDATA font map has no replacement for a text, and the
// host's answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vm {

// The asker presets every field; a host that answers fills what it knows. The letters are 0
// when not given: weight "b" (hosts never report a medium weight), slant "r", "i" or "e".
class SdataFontRequest {
 public:
  std::string face;
  std::string secondName;  // the colour
  char weight = 0;
  char slant = 0;
  uint8_t code = 0;
  // Per cent of the surrounding size; 100 when the host leaves it.
  int32_t size = 100;
  // The replacement text the host answered, none without an answer.
  std::optional<std::string> text;
};

}  // namespace vm
