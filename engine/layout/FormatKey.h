// The key of a graphic format that widgets name: the context keeps one record per name, made on
// first use, and layout holds it without knowing the graphics behind it.
#pragma once

namespace vm {

class FormatKey {
 public:
  virtual ~FormatKey() = default;
  // The widget name the key was made for.
  virtual const char* Text() const = 0;
};

}  // namespace vm
