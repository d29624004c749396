// Where paper cuts text that is wider than what is left of its line.
#pragma once

#include <cstddef>
#include <functional>

namespace vm {

// The length of the head to keep: up to and with the last blank that lies inside `width` and
// starts at or beyond `blankFrom` (both from the text's left), else as many characters as fit
// (one at least with `force`). 0 when nothing is to be cut off. `measure` answers the width of
// the first n characters.
size_t CutLength(const char* text, size_t count, int width, int blankFrom, bool force,
                 const std::function<int(size_t)>& measure);

// Only the cut at a blank: up to and with the last blank inside `width` that starts at or beyond
// `blankFrom` and is not the text's last character (the first may be); 0 when there is none.
size_t BlankCutLength(const char* text, size_t count, int width, int blankFrom,
                      const std::function<int(size_t)>& measure);

}  // namespace vm
