// The texts the engine puts into hosts' property arrays. The engine frees only texts it issued
// itself: an entry the host put into its array (a literal, its own allocation) is never freed by
// the engine, just dropped from the array. Texts still issued when the engine stops are freed
// then.
#pragma once

#include <string_view>

namespace vm {

// A new text the host holds until it gives it back.
char* IssuePropText(std::string_view text);
// Frees the text when the engine issued it and it is still out; any other text stays untouched.
void ReturnPropText(char* text);
// Frees every text still out.
void FreeIssuedPropTexts();

}  // namespace vm
