// The formatter: turns one element subtree into the flat, ordered box list of a display node.
// It resolves each element's style from the display's sheet, keeps the styles and the formats
// derived from them on stacks, and emits block breaks with their space, BEFORE and AFTER texts,
// numbers, rules, tag and instruction markers, icons, text runs and entity references. Lines
// are not built here: views turn the boxes into lines when they lay out.
//
// Page, navigator, table and mathematics formatters derive from it and override the virtual
// operations they do differently.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "layout/NumberingState.h"
#include "sgml/model/DocWalker.h"

namespace vm {

class Arena;
class Atom;
class CharFormat;
class DisplayNode;
class DocDisplay;
class ElemNode;
class ElementType;
class Entity;
class FontDesc;
class Format;
class FormatKey;
class GeneratedFormat;
class Graphic;
class LayoutBox;
class NodeList;
class SgmlDoc;
class MergeCache;
class MathScriptBox;
class Style;
class StyleFormat;
class StyleList;
class StyleSheet;
class TextLine;
class TextMark;

// Elements whose children are skipped because the host answered "hide and skip"; shared by
// every formatter of the thread.
int32_t HiddenSkipCount();

class Formatter : public DocWalker {
 public:
  // A pass for the display node into the output list (none: nothing is emitted). Without a
  // format the pass starts from the default format and, below the root, pushes the ancestors'
  // styles first; none as start element means the document's root.
  Formatter(DisplayNode* display, NodeList* output, SgmlDoc* document, CharFormat* format,
            ElemNode* startElement);
  // Gives back every format left on the format stack.
  ~Formatter() override;

  int StartElement(ElemNode* element) override;
  int CharacterData(ElemNode* element, int64_t from, int64_t to) override;
  int EndElement(ElemNode* element) override;

  virtual int OpenElement(ElemNode* element);
  virtual int CloseElement(ElemNode* element);
  // Walks the start element; with breaks, the walk is framed by block breaks at its start and
  // end. Answers AddBox's answer for the closing break, else 0.
  virtual int FormatPass(bool withBreaks);
  virtual int AddBox(LayoutBox* box);
  // Output for one text mark; answers the position the text continues from.
  virtual int64_t AddMark(ElemNode* element, TextMark* mark);
  // Mathematics and tables: 1 when handled (the element's content went into the box added).
  // Mathematics nested past kMaxMathNesting, and a math element that is the pass's own start
  // element, are formatted as ordinary text.
  virtual int AddMathPart(ElemNode* element, StyleFormat* style);
  virtual int FormatTable(ElemNode* element, StyleFormat* style);
  virtual void AddBeforeRule(int32_t position, int thickness);
  virtual void AddAfterRule(int32_t position, int thickness);
  virtual void AddStartTag(ElemNode* element);
  virtual void AddIcon(ElemNode* element, DisplayNode* display, Atom* iconName);
  virtual void AddFlagIcon(ElemNode* element);
  virtual void AddNamedIcon(ElemNode* element);
  virtual void AddBuiltinIcon(void* data, int32_t position);
  virtual void AddEndTag(ElemNode* element);
  virtual void AddProcInstr(TextMark* mark, CharFormat* format, bool shown);

  CharFormat* CurrentFormat() const { return formats_.back(); }
  StyleFormat* TopStyle() const { return styles_.back(); }
  bool IsVisible() const { return output_ && numbering_.Visible(); }
  // Adds the space (points, a signed 16-bit value) to the break wanted before the next box.
  void RequestBlockBreak(int space);
  void PushFormat(const Format* style);
  void PopFormat(const Format* style);
  // The format popped last; valid while the style caches live.
  CharFormat* LastPoppedFormat() const { return lastPoppedFormat_; }
  void ClearLastPoppedFormat() { lastPoppedFormat_ = nullptr; }

  int32_t PendingSpace() const { return pendingSpace_; }
  size_t StyleDepth() const { return styles_.size() - 1; }
  int LinkDepth() const { return linkDepth_; }

  // For the table builders and the navigator's formatter, which send parts of a pass to lists of
  // their own (each cell's content, each entry's title): the output list swapped (answers the
  // one it replaces; none without an arena), the pending block break added to the output at a
  // position (when visible) or dropped, and the style of a structure element pushed and popped. EnterElement answers whether the element's
  // content is to be formatted (false when its style hides or skips it); LeaveElement follows
  // every EnterElement.
  NodeList* SwapOutput(NodeList* output);
  NodeList* Output() const { return output_; }
  bool BreakPending() const { return breakPending_; }
  void FlushBlockBreak(int32_t position);
  void DropBlockBreak();
  bool EnterElement(ElemNode* element);
  void LeaveElement(ElemNode* element);
  Arena* BoxArenaOrNull() const { return arena_; }

 protected:
  // Text kept verbatim flows as prose: its line ends and kept blanks are blanks (a note's text).
  bool flowKept_ = false;
  // Resolves the style with its qualified variants for the element (or the entity reference),
  // pushes it with its format, counts its number and pushes its visibility; 0 when the host
  // said to skip the element's content.
  int PushStyle(Style* style, ElemNode* element, Entity* entity);
  void PopStyle();
  void SetDisplayPageColor();
  // The display's options that show tags and instructions, read as a pass starts.
  void ReadDisplayOptions();
  // Back to the state of a new pass over the same document: the text-mark cursor at the
  // document's first mark, no pending break, no link open, the hierarchical counters at 0 (a
  // second walk of one formatter).
  void ResetPassState();
  void PushAncestorStyles(ElemNode* element);
  // The whole format stack exchanged for another (the uses of its formats go with it): part of
  // the document formatted in another element's context.
  std::vector<CharFormat*> ExchangeFormats(std::vector<CharFormat*> formats) {
    formats_.swap(formats);
    return formats;
  }
  void PopAncestorStyles(ElemNode* element);
  void OpenEntityStyle(ElemNode* element, TextMark* mark);
  void CloseEntityStyle(ElemNode* element, TextMark* mark);
  // The format that draws a run in an SDATA font; none without a font.
  const Format* SdataFormat(const FontDesc* font);
  StyleList* StyleListFor(ElementType* type);
  // The style matched for the element, no qualified variant applied.
  Style* MatchStyle(ElemNode* element);
  // The style with every qualified variant whose condition holds merged in.
  StyleFormat* Qualify(Style* style, ElemNode* element, Entity* entity);

  Arena& BoxArena() const { return *arena_; }
  // The visibility the styles put in force, whether or not there is an output.
  bool StylesVisible() const { return numbering_.Visible(); }
  // An element whose style shows an icon in its place is formatted as text while this is off.
  void SetStyleIconsShown(bool shown) { styleIconsShown_ = shown; }
  DisplayNode* Display() const { return display_; }
  SgmlDoc* Document() const { return document_; }
  ElemNode* StartElem() const { return startElement_; }
  // Moves past the text marks before the position without emitting them.
  void PassMarksBefore(int64_t position);
  // Where the text-mark cursor of a pass starts: the first mark not before the start element.
  TextMark* FirstMarkOfPass() const;

 private:
  // Where generated text comes from: an element's BEFORE or AFTER part, or the style of an
  // entity reference (the mark) held by the element.
  struct LinesSource {
    ElemNode* element;
    TextMark* mark;
  };
  void EmitLines(const GeneratedFormat* part, int32_t position, const LinesSource& source);
  void EmitBefore(GeneratedFormat* before, StyleFormat* style, int32_t position,
                  const LinesSource& source, bool ownWithParent, bool tags, ElemNode* element);
  void EmitNumber(int32_t position, StyleFormat* style);
  void EmitEndMarkers(ElemNode* element);
  void AddTextRun(const ElemNode* element, int64_t from, int64_t to);
  void AddEntityRef(ElemNode* element, TextMark* mark, Graphic* icon);
  // Box makers: each allocates its box in the display's arena with the current format.
  LayoutBox* NewBlockBreak(int32_t position, int32_t space);
  LayoutBox* NewTextRun(int64_t from, int64_t to, bool link, bool doubleByte);
  LayoutBox* NewGenText(int32_t position, TextLine* line, const LinesSource& source, bool link);
  LayoutBox* NewEmptyLine(int32_t position);
  LayoutBox* NewTab(int32_t position);
  LayoutBox* NewNumber(int32_t position, uint16_t counter);
  LayoutBox* NewMultiNumber(int32_t position, const uint16_t* counters, int count);
  LayoutBox* NewEntityRef(ElemNode* holder, TextMark* mark, Graphic* icon, bool link);
  LayoutBox* NewWidget(ElemNode* element, const FormatKey* key);
  void MarkLinkTextShown();
  bool IsOwnElementWithParent(ElemNode* element) const;
  bool IsStartWithParent(ElemNode* element) const;
  // The format below the top element's own: the one a math box around the element takes.
  CharFormat* EnclosingFormat() const;
  int AddFraction(ElemNode* element);

  ElemNode* startElement_;
  DisplayNode* display_;
  NodeList* output_;
  SgmlDoc* document_;
  Arena* arena_;
  DocDisplay* root_ = nullptr;
  StyleSheet* sheet_ = nullptr;
  // Entry 0 is none; each element (and entity reference) pushes one.
  std::vector<StyleFormat*> styles_;
  int linkDepth_ = 0;
  // Indexed by link depth: whether the link source at that depth showed any text.
  std::vector<uint8_t> linkTextShown_;
  TextMark* nextMark_ = nullptr;
  int64_t lastNewlinePos_ = -2;
  // One use each; the top is the current format.
  std::vector<CharFormat*> formats_;
  bool breakPending_ = false;
  int32_t pendingSpace_ = 0;
  bool ownAncestors_ = false;
  bool formatGiven_ = false;
  NumberingState numbering_;
  bool showTags_ = false;
  bool showProcInstrs_ = false;
  bool styleIconsShown_ = true;
  CharFormat* lastPoppedFormat_ = nullptr;
  // The group the next script element joins while it is the last box added.
  MathScriptBox* scriptBox_ = nullptr;
  // Style lists and merged styles of a formatter outside a display's run.
  std::unordered_map<ElementType*, StyleList*> ownLists_;
  std::unique_ptr<MergeCache> ownMerges_;
  // The SDATA map's fonts as formats, one per font, kept as long as the formatter (the format
  // cache keys on their addresses).
  std::unordered_map<const FontDesc*, std::unique_ptr<Format>> sdataFormats_;
};

}  // namespace vm
