// Generated-text boxes: the page-count probe, the items a template gives, and copying.
#include "layout/GenTextBox.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "layout/CurrentView.h"
#include "layout/GenTextItems.h"
#include "layout/OutputDevice.h"
#include "layout/LayoutView.h"
#include "layout/ViewTexts.h"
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
// Latches: the probe only ever sets it, and it stays set until SetPageCountUsed clears it.
bool pageCountUsed = false;
int32_t currentPageNumber = 1;
int32_t currentPageCount = 1;

// Kept on the template line, so its text is searched once and later boxes from the same line reuse
// the answer.
enum PageCountMark : uint8_t { kUnknown = 0, kNamesPageCount = 1, kNoPageCount = 2 };

// Does nothing while the probe is off or once a use was found, so lines met then stay unmarked
// until a later probe reaches them.
void ProbePageCount(TextLine& line) {
  if (!pageCountProbe || pageCountUsed || line.PageCountMark() == kNoPageCount) return;
  if (line.PageCountMark() == kUnknown) {
    // Set before the search, so a line without text also counts as searched.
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
void AppendPageNumber(std::string& out, std::string_view argument) {
  // An argument that names no style adds nothing to the copy.
  std::optional<uint8_t> style = PageNumberStyleOf(argument);
  if (!style) return;
  if (*style >= kPageRomanLower) {
    out += argument[0];
    return;
  }
  // A style below the roman ones is a digit count: 3 gives "001", while 0 and 1 both give "1".
  if (*style > 1) out.append(static_cast<size_t>(*style - 1), '0');
  out += '1';
}

// Makes the items of generated words and tabs.
class ItemMaker {
 public:
  // Link state and font are read once here and hold for every item this maker adds.
  ItemMaker(GenTextBox& box, NodeList& items)
      : box_(box), items_(items), link_(box.IsLinkText() != 0), font_(box.Font()) {}

  bool Made() const { return made_; }
  void Add(DisplayItem* item) {
    items_.Append(item);
    made_ = true;
  }
  // Words with one trailing blank each (so a run of blanks gives one-blank words) and tabs.
  // Words also end at an ESC, which the caller reads as an escape.
  size_t Words(std::string_view text, size_t at, bool stopAtEscape) {
    // Each turn consumes at least one character, so the loop ends. "a  b" gives "a ", " " and "b";
    // a tab gives an item of its own and is never part of a word.
    while (at < text.size()) {
      char c = text[at];
      if (stopAtEscape && c == kGenTextEsc) return at;
      if (c == '\t') {
        Add(new TabItem(&box_, 0, TabItem::BlankWidth(font_)));
        ++at;
        continue;
      }
      size_t end = at;
      while (end < text.size() && text[end] != ' ' && text[end] != '\t' &&
             !(stopAtEscape && text[end] == kGenTextEsc)) {
        ++end;
      }
      if (end < text.size() && text[end] == ' ') ++end;
      Word(text.substr(at, end - at));
      at = end;
    }
    return at;
  }
  void Word(std::string_view word) {
    auto length = static_cast<int32_t>(word.size());
    // Measured on the device current now, so that device must be in place before items are made.
    int32_t width = MeasureText(CurrentOutputDevice(), font_, word.data(), static_cast<int>(length));
    if (link_) Add(new LinkTextItem(&box_, word.data(), length, width));
    else Add(new TextItem(&box_, word.data(), length, width));
  }
  void Icon(std::string_view name) {
    if (link_) Add(new LinkIconItem(&box_, name));
    else Add(new IconItem(&box_, name));
  }

 private:
  GenTextBox& box_;
  NodeList& items_;
  bool link_;
  FontEntry* font_;
  bool made_ = false;
};

}  // namespace

// The probe runs as the box is built, so building boxes with the probe on is enough to learn
// whether a template names the page count.
GenTextBox::GenTextBox(int32_t position, TextLine* line, CharFormat* format)
    : LayoutBox(position, format), template_(line->TextRef()) {
  ProbePageCount(*line);
}

// Asks for the element's text first and the entity mark's only when there is no element. The
// answer is empty when the box has neither, or when there is no host to ask.
std::optional<std::string> GenTextBox::HostText(const char* key) {
  LayoutView* view = CurrentView();
  // A view with texts of its own asks on its window's behalf.
  if (auto* texts = dynamic_cast<ViewTexts*>(view)) {
    if (auto* element = static_cast<ElemNode*>(RefObject())) return texts->ElementText(element, key);
    if (TextMark* mark = EntityMark()) return texts->EntityText(mark, key);
    return std::nullopt;
  }
  LayoutHost* host = CurrentLayoutHost();
  if (!host) return std::nullopt;
  if (auto* element = static_cast<ElemNode*>(RefObject())) {
    // In a view the text is asked for the view's document, else for the one in scope.
    return host->HostElementText(view ? view->Document() : CurrentLayoutDocument(), element, key);
  }
  if (TextMark* mark = EntityMark()) return host->HostEntityText(mark, key);
  return std::nullopt;
}

std::string GenTextBox::Expanded() {
  if (!template_) return std::string();
  return GenTextExpand(std::string_view(template_->Text(), template_->Length()),
                       static_cast<ElemNode*>(RefObject()), HolderElement(), AttrValues(),
                       AttrDefs(), nullptr);
}

// Flattens the expanded template to plain text. An escape is ESC, a one-character code, an
// argument and a closing ESC. It must read escapes the same way as EmitItems, or copied text would
// differ from what is laid out.
std::string GenTextBox::CopiedText() {
  std::string out;
  std::string text = Expanded();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kGenTextEsc) {
      out += text[i];
      continue;
    }
    // An escape without its closing ESC ends the text.
    size_t close = i + 1 < text.size() ? text.find(kGenTextEsc, i + 2) : std::string::npos;
    // The search for the closing ESC starts after the code character, so a trailing ESC, or one
    // with only a code behind it, drops the rest of the text.
    if (close == std::string::npos) break;
    char code = text[i + 1];
    // With ESC at 2, a code at 3, "cd" at 4 and 5 and the closing ESC at 6, the length is 6 - 2 -
    // 2 = 2, which gives "cd".
    std::string argument = text.substr(i + 2, close - i - 2);
    // Leaves the index on the closing ESC; the loop's own increment steps past it.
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

// Answers the length of the whole text whatever the range; the range is only remembered, so that
// CopyText can recognise the same request and return exactly these bytes.
int32_t GenTextBox::TextLengthIn(int32_t from, int32_t to) {
  if (!measured_) measured_ = std::make_unique<Measure>();
  measured_->text = CopiedText();
  measured_->from = from;
  measured_->to = to;
  return static_cast<int32_t>(measured_->text.size());
}

void GenTextBox::CopyText(int32_t from, int32_t to, char* out) {
  // Copies the remembered text rather than expanding again, since the host could answer
  // differently now and the length would no longer match. No terminator is written.
  if (measured_ && from == measured_->from && to == measured_->to) {
    std::memcpy(out, measured_->text.data(), measured_->text.size());
    return;
  }
  // No measure of this range: the text is atomic, so the last measure's length is still the
  // most any caller was promised.
  std::string text = CopiedText();
  // With an earlier measure the copy is cut to its length; with none the full text is written, so
  // the buffer must have room for it.
  size_t length = measured_ ? std::min(text.size(), measured_->text.size()) : text.size();
  std::memcpy(out, text.data(), length);
}

// Turns the template into display items, alternating between runs of plain words and single
// escapes.
void GenTextBox::EmitItems(NodeList& items) {
  std::string text = Expanded();
  std::string_view rest(text);
  ItemMaker maker(*this, items);
  size_t at = 0;
  while (at < rest.size()) {
    at = maker.Words(rest, at, true);
    if (at >= rest.size()) break;
    size_t close = at + 1 < rest.size() ? rest.find(kGenTextEsc, at + 2) : std::string_view::npos;
    if (close == std::string_view::npos) break;
    char code = rest[at + 1];
    std::string argument(rest.substr(at + 2, close - at - 2));
    // Moves past the closing ESC before the code is handled, so a case that adds nothing still
    // makes progress.
    at = close + 1;
    switch (code) {
      case 'G':
        if (std::optional<std::string> hostText = HostText(argument.c_str())) {
          // The host's text is split into words and tabs like the template's, but an ESC in it is
          // an ordinary character and starts no escape.
          maker.Words(*hostText, 0, false);
        }
        break;
      case 'I':
        maker.Icon(argument);
        break;
      case 'N':
      case 'M':
        if (std::optional<uint8_t> style = PageNumberStyleOf(argument)) {
          // The number is read as the item is made, so the current page number and count must be
          // set before the items are emitted.
          maker.Add(new PageNumberItem(this, *style,
                                       code == 'N' ? CurrentPageNumber() : CurrentPageCount()));
        }
        break;
      default:
        // The argument of any other code becomes one item, blanks included, without being split
        // into words.
        maker.Word(argument);
        break;
    }
  }
  // The box keeps an item in its line even when the template gave nothing.
  if (!maker.Made()) LayoutBox::EmitItems(items);
}

// Answers 1 only for text placed at the element's end position.
int ElemGenTextBox::IsGenerated() {
  return Position() == static_cast<int32_t>(element_->End()) ? 1 : 0;
}

const AttrDefSet* ElemGenTextBox::AttrDefs() { return &element_->Type()->Attrs(); }

const AttrValue* const* ElemGenTextBox::AttrValues() { return element_->GetAttrs(); }

// The expansion gets the parent as holder, not the element the text belongs to.
ElemNode* ElemGenTextBox::HolderElement() { return element_->Parent(); }

int MarkGenTextBox::IsGenerated() {
  return static_cast<int32_t>(mark_->End()) == Position() ? 1 : 0;
}

const AttrDefSet* MarkGenTextBox::AttrDefs() {
  // The kind is tested before the cast to NotationMark, which is made for these two kinds only;
  // other marks have no definitions.
  if (mark_->Kind() != TextMark::kEntityRef && mark_->Kind() != TextMark::kNotationRun) {
    return nullptr;
  }
  Notation* notation = static_cast<NotationMark*>(mark_)->GetNotation();
  return notation ? &notation->Attrs() : nullptr;
}

// Narrower than AttrDefs: a notation run can have definitions but gets no values here.
const AttrValue* const* MarkGenTextBox::AttrValues() {
  if (mark_->Kind() != TextMark::kEntityRef) return nullptr;
  Entity* entity = static_cast<EntityRefMark*>(mark_)->GetEntity();
  return entity ? entity->GetDataAttrs() : nullptr;
}

void SetPageCountProbe(bool on) { pageCountProbe = on; }
bool PageCountUsed() { return pageCountUsed; }
// Clear the flag before a new probe, or ProbePageCount returns early and the old answer stands.
void SetPageCountUsed(bool used) { pageCountUsed = used; }

int32_t CurrentPageNumber() { return currentPageNumber; }
int32_t CurrentPageCount() { return currentPageCount; }
// Shared by all layout, and starting at 1; page number items made afterwards take this value.
void SetCurrentPageNumber(int32_t number) { currentPageNumber = number; }
void SetCurrentPageCount(int32_t count) { currentPageCount = count; }

}  // namespace vm
