// What generated text and running fields ask the view they are shown in: the host's text for
// the "G" escape of an element or of an entity reference, and a value the view answers by code.
// A view with answers of its own implements it beside LayoutView; for any other view, and with
// no view, generated text asks the layout host (its events carry no window).
#pragma once

#include <optional>
#include <string>

#include "api/Vellumat.h"

namespace vm {

class ElemNode;
class TextMark;

class ViewTexts {
 public:
  // The codes QueryText answers.
  static constexpr int kQueryWindow = 28;         // the view's window
  static constexpr int kQueryPartnerWindow = 29;  // the window the view follows

  virtual ~ViewTexts() = default;
  // A copy of the host's text for the key, or none.
  virtual std::optional<std::string> ElementText(ElemNode* element, const char* key) = 0;
  virtual std::optional<std::string> EntityText(TextMark* mark, const char* key) = 0;
  // The value for the code; 0 for a code the view does not know.
  virtual VmWord QueryText(int code, const char* text) = 0;
};

}  // namespace vm
