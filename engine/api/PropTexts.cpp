// Issued property texts.
#include "api/PropTexts.h"

#include <cstring>
#include <unordered_set>

namespace vm {
namespace {

// Holds texts by address, not content, so two equal texts are separate entries.
std::unordered_set<char*>& Issued() {
  static std::unordered_set<char*> texts;
  return texts;
}

}  // namespace

char* IssuePropText(std::string_view text) {
  char* copy = new char[text.size() + 1];
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  Issued().insert(copy);
  return copy;
}

void ReturnPropText(char* text) {
  // The erase count is 0 for a pointer already returned, so a second call deletes nothing.
  if (text && Issued().erase(text)) delete[] text;
}

void FreeIssuedPropTexts() {
  for (char* text : Issued()) delete[] text;
  // Emptied so that a later ReturnPropText finds no freed address to delete again.
  Issued().clear();
}

}  // namespace vm
