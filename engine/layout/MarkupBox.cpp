// Markup markers in copied text.
#include "layout/MarkupBox.h"

#include <algorithm>
#include <cstring>

#include "layout/LayoutDocument.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/TextMark.h"

namespace vm {

namespace {

void CopyString(const std::string& text, char* out) { std::memcpy(out, text.data(), text.size()); }

// The declared-content bits of an element type's flags: 1 is EMPTY.
constexpr uint8_t kDeclaredContentMask = 0x0b;
constexpr uint8_t kDeclaredEmpty = 1;

}  // namespace

StartTagBox::StartTagBox(ElemNode* element, CharFormat* format)
    : LayoutBox(static_cast<int32_t>(element->Start()), format), element_(element) {}

std::string StartTagBox::Text() const {
  std::string text = "<";
  text += element_->TypeNameText();
  if (AttrValue* const* values = element_->GetAttrs()) {
    for (; *values; ++values) {
      text += ' ';
      text += (*values)->NameText();
      text += "=\"";
      text.append((*values)->ValueText(), (*values)->ValueLength());
      text += '"';
    }
  }
  return text + ">";
}

int32_t StartTagBox::TextLengthIn(int32_t, int32_t to) {
  return to == Position() ? 0 : static_cast<int32_t>(Text().size());
}

void StartTagBox::CopyText(int32_t, int32_t to, char* out) {
  if (to != Position()) CopyString(Text(), out);
}

EndTagBox::EndTagBox(ElemNode* element, CharFormat* format)
    : LayoutBox(static_cast<int32_t>(element->End()), format), element_(element) {}

bool EndTagBox::DeclaredEmpty() const {
  return (element_->Type()->Flags() & kDeclaredContentMask) == kDeclaredEmpty;
}

std::string EndTagBox::Text() const {
  return DeclaredEmpty() ? std::string() : std::string("</") + element_->TypeNameText() + ">";
}

int32_t EndTagBox::TextLengthIn(int32_t from, int32_t) {
  return from == Position() ? 0 : static_cast<int32_t>(Text().size());
}

void EndTagBox::CopyText(int32_t from, int32_t, char* out) {
  if (from != Position()) CopyString(Text(), out);
}

ProcInstrBox::ProcInstrBox(TextMark* mark, CharFormat* format)
    : LayoutBox(static_cast<int32_t>(mark->Position()), format), mark_(mark) {}

int32_t ProcInstrBox::TextLengthIn(int32_t from, int32_t to) {
  int32_t start = std::max(from, static_cast<int32_t>(mark_->Position()));
  int32_t end = std::min(to, static_cast<int32_t>(mark_->End()));
  return end > start ? end - start + 3 : 0;
}

void ProcInstrBox::CopyText(int32_t from, int32_t to, char* out) {
  int32_t length = TextLengthIn(from, to);
  if (length == 0) return;
  int32_t start = std::max(from, static_cast<int32_t>(mark_->Position()));
  int32_t inner = length - 3;
  out[0] = '<';
  out[1] = '?';
  CopyLayoutText(start, start + inner, out + 2);
  out[length - 1] = '>';
}

HiddenProcInstrBox::HiddenProcInstrBox(TextMark* mark, CharFormat* format)
    : LayoutBox(static_cast<int32_t>(mark->Position()), format), mark_(mark) {}

}  // namespace vm
