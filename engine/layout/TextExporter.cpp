// The plain-text export.
#include "layout/TextExporter.h"

#include <algorithm>

#include "core/CharTable.h"
#include "core/OutFile.h"
#include "core/PagedText.h"
#include "layout/EntityShownBySetup.h"
#include "layout/LayoutHost.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "style/GenText.h"
#include "style/GeneratedFormat.h"
#include "style/Style.h"
#include "style/StyleList.h"
#include "style/StyleSheet.h"
#include "style/TextLine.h"

namespace vm {

namespace {

// Lines are ended at the first blank or tab met past this column.
constexpr int32_t kWrapColumn = 50;
// The bit of an element's flags that makes StartElement write the element's marks itself.
constexpr uint8_t kNoContent = 0x08;

}  // namespace

TextExporter::TextExporter(std::unique_ptr<OutFile> output, SgmlDoc& document, StyleSheet& sheet)
    : output_(std::move(output)), document_(document), sheet_(sheet) {
  // The null entry at the bottom is never popped, so EndElement can read the top of the stack
  // without a test for empty.
  styles_.push_back(nullptr);
  nextMark_ = document_.Marks().First();
  // The counters live in the sheet, so without the reset the numbers would go on from an earlier
  // pass over it.
  for (StyleList* list = sheet_.FirstStyleList(); list; list = sheet_.NextStyleList(list))
    list->ResetCounters();
}

// Defined here because the header only declares OutFile, and deleting the owned output needs the
// complete type.
TextExporter::~TextExporter() = default;

int TextExporter::Close() { return output_->Close(); }

// A requested break is only a flag until the next character: however many requests came before,
// two line ends are written, which leaves one blank line. A line end that comes first takes the
// place of the break, and a break requested after the last character is never written.
void TextExporter::PutChar(uint8_t character) {
  if (character == '\n') {
    output_->PutChar('\n');
    breakPending_ = false;
    column_ = 0;
    return;
  }
  if (breakPending_) {
    output_->PutChar('\n');
    output_->PutChar('\n');
    breakPending_ = false;
    column_ = 0;
  }
  // The blank is replaced by the line end, not kept beside it. After exactly 50 characters a blank
  // is still written, after 51 it ends the line; a longer word runs on unbroken.
  if (column_ > kWrapColumn && (character == ' ' || character == '\t')) {
    output_->PutChar('\n');
    column_ = 0;
    return;
  }
  output_->PutChar(CharToDisplay(character));
  ++column_;
}

void TextExporter::PutText(std::string_view text) {
  for (char c : text) PutChar(static_cast<uint8_t>(c));
}

StyleList* TextExporter::ListFor(ElementType* type) {
  // A type without a list keeps its null entry, so the failed search by name is not repeated
  // either.
  auto [at, added] = lists_.try_emplace(type, nullptr);
  if (added) at->second = sheet_.FindStyleList(type->NameText());
  return at->second;
}

// Each qualified style that holds is merged onto the result so far, so their order matters. A null
// style is pushed as well, to keep the stack in step with the nesting, but numbering hears only of
// real ones.
StyleFormat* TextExporter::PushStyle(Style* style, ElemNode* element, Entity* entity) {
  StyleFormat* merged = style;
  if (style) {
    for (QualifiedStyle* q = style->FirstQualified(); q; q = q->Next()) {
      CondTest* condition = q->Condition();
      if (!condition) continue;
      bool holds = entity ? condition->EvalEntity(entity, &document_, element, nullptr)
                          : condition->EvalElement(&document_, element, nullptr);
      if (holds) merged = mergeCache_.Lookup(merged, q);
    }
  }
  styles_.push_back(merged);
  if (merged) numbering_.Push(*merged);
  return merged;
}

void TextExporter::PopStyle() {
  if (styles_.size() <= 1) return;
  if (StyleFormat* top = styles_.back()) numbering_.Pop(*top);
  styles_.pop_back();
}

// Lines are parted by a break, and a line without text absorbs the break before it. For "A", an
// empty line and "B", one line end follows A and two more precede B.
void TextExporter::WriteLines(const GeneratedFormat* part, const Generated& where) {
  if (!part) return;
  for (TextLine* line = part->FirstLine(); line; line = line->Next()) {
    if (line != part->FirstLine()) RequestBreak();
    if (Atom* text = line->Text()) WriteGenerated(text->Text(), where);
    else NewLine();
  }
}

void TextExporter::WriteGenerated(const char* templateText, const Generated& where) {
  std::string text = GenTextExpand(templateText, where.current, where.holder, where.values,
                                   where.defs, nullptr);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kGenTextEsc) {
      PutChar(static_cast<uint8_t>(text[i]));
      continue;
    }
    // An escape without its closing ESC ends the template: nothing past it is trusted.
    size_t close = i + 1 < text.size() ? text.find(kGenTextEsc, i + 2) : std::string::npos;
    if (close == std::string::npos) return;
    char letter = text[i + 1];
    // With the opening ESC at 4, the letter at 5 and the closing ESC at 9, the argument is the 9 -
    // 4 - 2 = 3 characters from 6 to 8, and the loop resumes at 10.
    std::string argument = text.substr(i + 2, close - i - 2);
    i = close;
    switch (letter) {
      case 'G': {
        LayoutHost* host = CurrentLayoutHost();
        if (!host) break;
        // An element's own texts ask about the element; an entity's texts have no current element
        // and ask about the mark instead.
        std::optional<std::string> answer =
            where.current ? host->HostElementText(&document_, where.current, argument.c_str())
            : where.mark  ? host->HostEntityText(where.mark, argument.c_str())
                          : std::nullopt;
        if (answer) PutText(*answer);
        break;
      }
      case 'I':
        break;
      case 'N':
      case 'M':
        // No pages in a text file: every page is the first.
        PutText("1 ");
        break;
      default:
        PutText(argument);
        break;
    }
  }
}

int TextExporter::StartElement(ElemNode* element) {
  StyleList* list = ListFor(element->Type());
  Style* matched = list ? list->Match(element) : nullptr;
  StyleFormat* style;
  // The document's root skips the qualified styles and numbering_.Push, so EndElement must take it
  // off without numbering_.Pop. An exported subtree that starts lower down goes through PushStyle
  // like any other element.
  if (element == document_.Root()) {
    style = matched;
    styles_.push_back(style);
  } else {
    style = PushStyle(matched, element, nullptr);
  }
  if (style) {
    uint8_t visible = style->Visible();
    // Pushed before anything is written, so a hiding style also hides its own BEFORE text. A value
    // of 0 pushes nothing and leaves the surrounding state in force.
    if (visible) numbering_.PushVisible(visible == Format::kVisibleShow);
    if (numbering_.Visible()) {
      if (style->BreakBefore()) RequestBreak();
      WriteLines(style->Before(), {element, element->Parent(), nullptr, element->GetAttrs(),
                                   &element->Type()->Attrs()});
      if (element != document_.Root()) PutText(numbering_.NumberText(*style));
    }
  } else if (numbering_.Visible()) {
    RequestBreak();
  }
  if (element->Flags() == 0) return 0;
  bool noContent = (element->Flags() & kNoContent) != 0;
  if (!numbering_.Visible()) return noContent ? 1 : 0;
  if (!noContent) return 0;
  // Only the marks inside the element are written here, not the text between them. The cursor
  // first skips marks that lie before the element.
  AdvanceMark(element->Start());
  while (nextMark_ && nextMark_->Position() < element->End()) {
    TextMark* mark = nextMark_;
    nextMark_ = mark->NextMark();
    HandleMark(mark, element);
  }
  return 1;
}

int TextExporter::CharacterData(ElemNode* element, int64_t from, int64_t to) {
  // The cursor moves even when the text is hidden, so marks of hidden text are not left over for
  // the next visible piece.
  AdvanceMark(from);
  if (!numbering_.Visible()) return 0;
  while (nextMark_ && nextMark_->Position() < to) {
    TextMark* mark = nextMark_;
    nextMark_ = mark->NextMark();
    if (from < mark->Position()) CopyText(from, mark->Position());
    // For text from 100 to 120 with a tab at 105, 100 to 104 is copied, the tab written and the
    // copy resumed at 106. The maximum keeps a mark inside an already skipped stretch from moving
    // `from` back.
    from = std::max<int64_t>(from, HandleMark(mark, element));
  }
  if (from < to) CopyText(from, to);
  return 0;
}

int TextExporter::EndElement(ElemNode* element) {
  // The style comes from the stack and is not matched again, so the pops below answer exactly what
  // StartElement pushed. Visibility is popped only after the AFTER text, which it still governs.
  StyleFormat* style = styles_.back();
  if (style) {
    if (numbering_.Visible()) {
      WriteLines(style->After(), {element, element->Parent(), nullptr, element->GetAttrs(),
                                  &element->Type()->Attrs()});
      if (style->BreakAfter()) RequestBreak();
    }
    if (style->Visible()) numbering_.PopVisible();
  } else if (numbering_.Visible()) {
    RequestBreak();
  }
  if (element == document_.Root()) {
    if (styles_.size() > 1) styles_.pop_back();
  } else {
    PopStyle();
  }
  return 0;
}

// The store hands out its text in stretches that may end before `to`, hence the loop. A missing or
// empty stretch ends the copy, since `from` could not advance.
void TextExporter::CopyText(int64_t from, int64_t to) {
  PagedText* text = document_.Text();
  if (!text) return;
  text->SeekPage(static_cast<int32_t>(from));
  while (from < to) {
    const uint8_t* end = nullptr;
    const uint8_t* bytes = text->TextAt(static_cast<int32_t>(from), &end);
    if (!bytes || end <= bytes) return;
    int64_t count = std::min<int64_t>(end - bytes, to - from);
    for (int64_t i = 0; i < count; ++i) PutChar(bytes[i]);
    from += count;
  }
}

// The cursor only moves forward, so callers must come in document order; a mark once passed is not
// seen again.
void TextExporter::AdvanceMark(int64_t position) {
  while (nextMark_ && nextMark_->Position() < position) nextMark_ = nextMark_->NextMark();
}

int64_t TextExporter::HandleMark(TextMark* mark, ElemNode* element) {
  switch (mark->Kind()) {
    case TextMark::kLineEnd:
      PutChar('\n');
      return mark->Position() + 1;
    case TextMark::kTab:
      PutChar('\t');
      return mark->Position() + 1;
    case TextMark::kEntityRef:
      WriteEntityRef(mark, element);
      return mark->Position() + 1;
    default:
      // Notation runs, SDATA shown in its own font and instruction texts are not written.
      return mark->End();
  }
}

void TextExporter::WriteEntityRef(TextMark* mark, ElemNode* element) {
  Entity* entity = static_cast<EntityRefMark*>(mark)->GetEntity();
  if (!numbering_.Visible() || !EntityShownBySetup(entity)) return;
  Style* matched = sheet_.FindStyleFor(element, mark);
  StyleFormat* style = PushStyle(matched, element, entity);
  if (!style) {
    RequestBreak();
    RequestBreak();
    // PushStyle has pushed a null entry and left numbering alone, so removing the entry is all
    // that is needed.
    styles_.pop_back();
    return;
  }
  Notation* notation = entity ? entity->GetNotation() : nullptr;
  // `current` stays null and `holder` is the element around the reference, which is how
  // WriteGenerated tells an entity from an element.
  Generated where{nullptr, element, mark, entity ? entity->GetDataAttrs() : nullptr,
                  notation ? &notation->Attrs() : nullptr};
  uint8_t visible = style->Visible();
  if (visible) numbering_.PushVisible(visible == Format::kVisibleShow);
  if (numbering_.Visible()) {
    if (style->BreakBefore()) RequestBreak();
    WriteLines(style->Before(), where);
    PutText(numbering_.NumberText(*style));
    WriteLines(style->After(), where);
    if (style->BreakAfter()) RequestBreak();
  }
  if (visible) numbering_.PopVisible();
  PopStyle();
}

int ExportPlainText(SgmlDoc& document, ElemNode* element, StyleSheet& sheet, const char* path) {
  auto output = std::make_unique<OutFile>(path, true);
  // Leaving before the exporter is built also leaves the sheet's counters as they were.
  if (!output->IsOpen()) return 0;
  TextExporter exporter(std::move(output), document, sheet);
  if (ElemNode* start = element ? element : document.Root()) exporter.Run(start);
  return exporter.Close();
}

}  // namespace vm
