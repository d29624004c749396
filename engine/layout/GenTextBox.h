// Generated text: one text line of a style's BEFORE or AFTER part, or of an entity reference's
// style, expanded from its template whenever it is laid out, measured or copied, so attribute
// values, host texts and page numbers are read at that moment.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "layout/LayoutBox.h"

namespace vm {

class AttrDefSet;
class AttrValue;
class TextLine;
class TextMark;

class GenTextBox : public LayoutBox {
 public:
  // Holds one use of the line's template. Runs the page-count probe.
  GenTextBox(int32_t position, TextLine* line, CharFormat* format);

  void* RefObject() override { return nullptr; }
  // Generated text is atomic: the whole text, whatever the range.
  int32_t TextLengthIn(int32_t from, int32_t to) override;
  void CopyText(int32_t from, int32_t to, char* out) override;
  // Words (one trailing blank each), tabs, icons, page numbers and host texts; one plain item
  // when the expansion gives none.
  void EmitItems(NodeList& items) override;

  // What the template's "att" escapes read, and whom they read from.
  virtual const AttrDefSet* AttrDefs() { return nullptr; }
  virtual const AttrValue* const* AttrValues() { return nullptr; }
  // Whether the generated items act as part of a link.
  virtual int IsLinkText() { return 0; }
  virtual ElemNode* HolderElement() { return nullptr; }
  // The entity reference whose text this is.
  virtual TextMark* EntityMark() { return nullptr; }

  Atom* Template() const { return template_.Get(); }
  // The text copying gives: the expansion with host texts, a blank per icon and a stand-in for
  // page numbers.
  std::string CopiedText();
  // The host's text for a key of a "gen" escape, asked for the box's element or reference.
  std::optional<std::string> HostText(const char* key);

 private:
  std::string Expanded();

  // The text TextLengthIn measured for [from, to): the CopyText that follows writes it, so a
  // host answering differently the second time cannot overrun the caller's buffer.
  struct Measure {
    std::string text;
    int32_t from = 0;
    int32_t to = 0;
  };

  CountedRef<Atom> template_;
  // Made by the first measure: most boxes of a large document are never copied.
  std::unique_ptr<Measure> measured_;
};

class ElemGenTextBox : public GenTextBox {
 public:
  ElemGenTextBox(int32_t position, TextLine* line, CharFormat* format, ElemNode* element)
      : GenTextBox(position, line, format), element_(element) {}

  // The AFTER text stands at the element's end.
  int IsGenerated() override;
  void* RefObject() override { return element_; }
  const AttrDefSet* AttrDefs() override;
  const AttrValue* const* AttrValues() override;
  ElemNode* HolderElement() override;

 private:
  ElemNode* element_;
};

// Generated text inside a link source: its words act as the link.
class LinkGenTextBox : public ElemGenTextBox {
 public:
  using ElemGenTextBox::ElemGenTextBox;
  int IsLinkText() override { return 1; }
};

// The text of an entity reference's style; "att" escapes read the entity's data attributes.
class MarkGenTextBox : public GenTextBox {
 public:
  MarkGenTextBox(int32_t position, TextLine* line, CharFormat* format, TextMark* mark,
                 ElemNode* holder)
      : GenTextBox(position, line, format), mark_(mark), holder_(holder) {}

  int IsGenerated() override;
  const AttrDefSet* AttrDefs() override;
  const AttrValue* const* AttrValues() override;
  ElemNode* HolderElement() override { return holder_; }
  TextMark* EntityMark() override { return mark_; }

 private:
  TextMark* mark_;
  ElemNode* holder_;
};

// The page-count probe a page formatter runs: while it is on, a box made from a text line whose
// template names the page count sets PageCountUsed, so the pagination counts pages first.
void SetPageCountProbe(bool on);
bool PageCountUsed();
void SetPageCountUsed(bool used);

// The page number and page count of the page being laid out, which page-number escapes show;
// both 1 outside printing. The pagination sets them before laying out each page.
int32_t CurrentPageNumber();
int32_t CurrentPageCount();
void SetCurrentPageNumber(int32_t number);
void SetCurrentPageCount(int32_t count);

}  // namespace vm
