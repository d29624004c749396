// Generated-text boxes: the page-count probe, copying, and the tab a sheet places.
#include "layout/GenTextBox.h"

#include <cstring>
#include <string_view>

#include "layout/CurrentView.h"
#include "layout/LayoutView.h"
#include "layout/LayoutDocument.h"
#include "layout/LayoutHost.h"
#include "layout/TabItem.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/TextMark.h"
#include "style/GenText.h"
#include "style/TextLine.h"

namespace vm {

namespace {

// Layout runs on the host's thread only.
bool pageCountProbe = false;
bool pageCountUsed = false;

enum PageCountMark : uint8_t { kUnknown = 0, kNamesPageCount = 1, kNoPageCount = 2 };

void ProbePageCount(TextLine& line) {
  if (!pageCountProbe || pageCountUsed || line.PageCountMark() == kNoPageCount) return;
  if (line.PageCountMark() == kUnknown) {
    line.SetPageCountMark(kNoPageCount);
    Atom* text = line.Text();
    // The escape's name is exact case here, unlike the expansion's.
    if (text && std::string_view(text->Text(), text->Length()).find("\\pagecount") !=
                    std::string_view::npos) {
      line.SetPageCountMark(kNamesPageCount);
    }
  }
  if (line.PageCountMark() == kNamesPageCount) pageCountUsed = true;
}

// A page number's stand-in in copied text: the style letter, or w - 1 zeros and a "1".
void AppendPageNumber(std::string& out, std::string_view style) {
  if (style.empty()) return;
  switch (style[0]) {
    case 'A':
    case 'I':
    case 'a':
    case 'i':
      out += style[0];
      return;
    case 'N': {
      int digits = style.size() > 1 ? style[1] - '0' : 0;
      if (digits > 1) out.append(static_cast<size_t>(digits - 1), '0');
      out += '1';
      return;
    }
    default:
      return;
  }
}

}  // namespace

GenTextBox::GenTextBox(int32_t position, TextLine* line, CharFormat* format)
    : LayoutBox(position, format), template_(line->TextRef()) {
  ProbePageCount(*line);
}

std::optional<std::string> GenTextBox::HostText(const char* key) {
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return std::nullopt;
  if (auto* element = static_cast<ElemNode*>(RefObject())) {
    // In a view the text is asked for the view's document, else for the one in scope.
    LayoutView* view = CurrentView();
    return host->HostElementText(view ? view->Document() : CurrentLayoutDocument(), element, key);
  }
  if (TextMark* mark = EntityMark()) return host->HostEntityText(mark, key);
  return std::nullopt;
}

std::string GenTextBox::CopiedText() {
  std::string out;
  if (!template_) return out;
  std::string text = GenTextExpand(std::string_view(template_->Text(), template_->Length()),
                                   static_cast<ElemNode*>(RefObject()), HolderElement(),
                                   AttrValues(), AttrDefs(), nullptr);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kGenTextEsc) {
      out += text[i];
      continue;
    }
    // An escape without its closing ESC ends the text.
    size_t close = i + 1 < text.size() ? text.find(kGenTextEsc, i + 2) : std::string::npos;
    if (close == std::string::npos) break;
    char code = text[i + 1];
    std::string argument = text.substr(i + 2, close - i - 2);
    i = close;
    switch (code) {
      case 'G':
        if (std::optional<std::string> hostText = HostText(argument.c_str())) out += *hostText;
        break;
      case 'I':
        out += ' ';
        break;
      case 'N':
      case 'M':
        AppendPageNumber(out, argument);
        break;
      default:
        out += argument;
        break;
    }
  }
  return out;
}

int32_t GenTextBox::TextLengthIn(int32_t, int32_t) {
  return static_cast<int32_t>(CopiedText().size());
}

void GenTextBox::EmitItems(NodeList& items) {
  if (CopiedText() == "\t") items.Append(new TabItem(this));
  else LayoutBox::EmitItems(items);
}

void GenTextBox::CopyText(int32_t, int32_t, char* out) {
  std::string text = CopiedText();
  std::memcpy(out, text.data(), text.size());
}

int ElemGenTextBox::IsGenerated() {
  return Position() == static_cast<int32_t>(element_->End()) ? 1 : 0;
}

const AttrDefSet* ElemGenTextBox::AttrDefs() { return &element_->Type()->Attrs(); }

const AttrValue* const* ElemGenTextBox::AttrValues() { return element_->GetAttrs(); }

ElemNode* ElemGenTextBox::HolderElement() { return element_->Parent(); }

int MarkGenTextBox::IsGenerated() {
  return static_cast<int32_t>(mark_->End()) == Position() ? 1 : 0;
}

const AttrDefSet* MarkGenTextBox::AttrDefs() {
  if (mark_->Kind() != TextMark::kEntityRef && mark_->Kind() != TextMark::kNotationRun) {
    return nullptr;
  }
  Notation* notation = static_cast<NotationMark*>(mark_)->GetNotation();
  return notation ? &notation->Attrs() : nullptr;
}

const AttrValue* const* MarkGenTextBox::AttrValues() {
  if (mark_->Kind() != TextMark::kEntityRef) return nullptr;
  Entity* entity = static_cast<EntityRefMark*>(mark_)->GetEntity();
  return entity ? entity->GetDataAttrs() : nullptr;
}

void SetPageCountProbe(bool on) { pageCountProbe = on; }
bool PageCountUsed() { return pageCountUsed; }
void SetPageCountUsed(bool used) { pageCountUsed = used; }

}  // namespace vm
