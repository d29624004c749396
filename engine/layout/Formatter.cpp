// The formatter's walk: styles, formats, visibility, numbering and the order of the boxes.
#include "layout/Formatter.h"

#include <algorithm>
#include <climits>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "layout/CalsTableBuilder.h"
#include "layout/StyleTableFormatter.h"
#include "layout/CharFormat.h"
#include "layout/DisplayNode.h"
#include "layout/DocDisplay.h"
#include "layout/EntityShownBySetup.h"
#include "layout/FormatCache.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutHost.h"
#include "layout/MathBoxes.h"
#include "layout/MergeCache.h"
#include "layout/StyleCaches.h"
#include "layout/DrawingLevel.h"
#include "layout/Zoom.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/FontDesc.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "style/CondTest.h"
#include "style/Format.h"
#include "style/GeneratedFormat.h"
#include "style/QualifiedStyle.h"
#include "style/Style.h"
#include "style/StyleList.h"
#include "style/StyleSheet.h"
#include "style/TextLine.h"

namespace vm {

namespace {

// Walks a document's elements, text and marks and turns them into layout boxes appended to an
// output list. FormatPass prepares and starts the walk; StartElement pushes an element's style,
// format and numbering, CharacterData splits text at its marks, and EndElement emits the closing
// parts and pops what was pushed. Block breaks are requested, merged and placed by AddBox before
// the next box. The mark cursor moves forward during a pass, so positions must come in document
// order. The stacks of styles, formats, zoom levels and links must stay in step.
int32_t hiddenSkipCount = 0;

// Opening and closing an element both ask this to raise and lower linkDepth_, so the two flags
// must not change while the element is open.
bool IsLinkSource(const ElemNode* element) {
  return (element->Flags() & (kNodeIdRefResolved | kNodeLink)) != 0;
}

// The thickness of a BEFORE or AFTER rule: the part keeps the RULER number + 1, 0 for none, so
// RULER 0 (which a qualified style uses to cancel a rule) draws nothing.
int RuleThickness(const GeneratedFormat* part) { return part ? part->Rule() - 1 : 0; }

// Restores what a pass changes outside its formatter, should the pass unwind: the zoom levels
// its styles pushed and the count of skipped elements.
class PassGuard {
 public:
  PassGuard() : depth_(LevelDepth()), hiddenSkips_(hiddenSkipCount) {}
  ~PassGuard() {
    // The loop also ends when PopLevel answers false, so it cannot spin on a level that will not
    // go.
    while (LevelDepth() > depth_ && PopLevel(LevelKind::kZoom)) {
    }
    hiddenSkipCount = hiddenSkips_;
  }
  // A copy would restore the same state a second time.
  PassGuard(const PassGuard&) = delete;
  PassGuard& operator=(const PassGuard&) = delete;

 private:
  size_t depth_;
  int32_t hiddenSkips_;
};

}  // namespace

int32_t HiddenSkipCount() { return hiddenSkipCount; }

// Each stack gets one base entry that the pops leave in place: a format, a null style and a link
// level for text outside links. A given format is copied as the base; otherwise the base is a
// default format, and a pass starting below the root has to derive its format from the ancestors,
// which FormatPass then pushes.
Formatter::Formatter(DisplayNode* display, NodeList* output, SgmlDoc* document,
                     CharFormat* format, ElemNode* startElement)
    : startElement_(startElement ? startElement : (document ? document->Root() : nullptr)),
      display_(display),
      output_(output),
      document_(document),
      arena_(display ? display->BoxArena() : nullptr) {
  // Boxes live in the display's arena; with none there is nowhere to make them.
  if (!arena_) output_ = nullptr;
  if (display_) {
    root_ = dynamic_cast<DocDisplay*>(display_->RootDisplay());
    sheet_ = display_->StyleSheet();
  }
  formatGiven_ = format != nullptr;
  if (format) {
    FormatCache* cache = CurrentFormatCache();
    formats_.push_back(cache ? cache->Lookup(nullptr, format) : new CharFormat(nullptr, format));
  } else {
    formats_.push_back(new CharFormat(nullptr, nullptr));
    ownAncestors_ = startElement_ && document_ && startElement_ != document_->Root();
  }
  styles_.push_back(nullptr);
  linkTextShown_.push_back(0);
  nextMark_ = FirstMarkOfPass();
}

TextMark* Formatter::FirstMarkOfPass() const {
  if (!document_) return nullptr;
  const TextMarkList& marks = document_->Marks();
  // Every use of the cursor first passes the marks before the position it starts from, and
  // none starts before the start element: a pass over one element of a large document (each
  // sub-display of a picture) finds its first mark by position instead of walking from the
  // document's first.
  if (!startElement_ || startElement_ == document_->Root()) return marks.First();
  return marks.FirstAtOrAfter(startElement_->Start());
}

Formatter::~Formatter() {
  for (CharFormat* format : formats_) format->Release();
}

void Formatter::RequestBlockBreak(int space) {
  breakPending_ = true;
  // Held within the break's 16 bits: many requests saturate rather than wrap.
  pendingSpace_ = std::clamp(pendingSpace_ + static_cast<int16_t>(space), -32768, 32767);
}

void Formatter::PushFormat(const Format* style) {
  // The zoom goes first, because the format scales its sizes when it is made and the cache
  // compares the zoom in force.
  ZoomPush(style->FontScale());
  FormatCache* cache = CurrentFormatCache();
  formats_.push_back(cache ? cache->Lookup(style, CurrentFormat())
                           : new CharFormat(style, CurrentFormat()));
}

void Formatter::PopFormat(const Format* style) {
  // The pass's base format stays on the stack.
  if (formats_.size() > 1) {
    lastPoppedFormat_ = formats_.back();
    formats_.pop_back();
    lastPoppedFormat_->Release();
  }
  ZoomPop(style->FontScale());
}

StyleList* Formatter::StyleListFor(ElementType* type) {
  if (root_) return root_->StyleListFor(type);
  if (!sheet_ || !type) return nullptr;
  // A type without a style list is remembered as null, so the sheet is searched once for each
  // type.
  auto [at, added] = ownLists_.try_emplace(type, nullptr);
  if (added) at->second = sheet_->FindStyleList(type->NameText());
  return at->second;
}

Style* Formatter::MatchStyle(ElemNode* element) {
  StyleList* list = StyleListFor(element->Type());
  return list ? list->Match(element) : nullptr;
}

// Starts from the plain style and merges in each qualified style whose condition holds. Each merge
// builds on the result so far, so the order of the chain matters. With an entity the conditions
// are tested against the entity, otherwise against the element.
StyleFormat* Formatter::Qualify(Style* style, ElemNode* element, Entity* entity) {
  if (!style) return nullptr;
  StyleFormat* merged = style;
  for (QualifiedStyle* q = style->FirstQualified(); q; q = q->Next()) {
    CondTest* condition = q->Condition();
    if (!condition) continue;
    bool holds = entity ? condition->EvalEntity(entity, document_, element, display_)
                        : condition->EvalElement(document_, element, display_);
    if (!holds) continue;
    MergeCache* merges = CurrentMergeCache();
    // With no shared merge cache in force the formatter makes its own on first need and keeps it
    // for later merges.
    if (!merges) {
      if (!ownMerges_) ownMerges_ = std::make_unique<MergeCache>();
      merges = ownMerges_.get();
    }
    merged = merges->Lookup(merged, q);
  }
  return merged;
}

// Answers 0 when the element is to be skipped, else 1. Exactly one entry goes on styles_ in every
// case, a null one for no style, so a PopStyle must follow even after the answer 0.
int Formatter::PushStyle(Style* matched, ElemNode* element, Entity* entity) {
  StyleFormat* style = Qualify(matched, element, entity);
  styles_.push_back(style);
  if (!style) return 1;
  PushFormat(style);
  // Numbered before visibility is known: hidden elements count, skipped ones do not.
  numbering_.Push(*style);
  switch (style->Visible()) {
    case Format::kVisibleHide:
      numbering_.PushVisible(false);
      break;
    case Format::kVisibleShow:
      numbering_.PushVisible(true);
      break;
    case Format::kVisibleQuery: {
      LayoutHost* host = CurrentLayoutHost();
      // Answer 1 hides the element, 2 skips it with its content, and others show it; without a
      // host it is shown.
      int answer = host ? host->QueryElementStyle(document_, element) : 0;
      // Any answer but hide pushes a visible entry: the element's end pops one either way.
      numbering_.PushVisible(answer != 1 && answer != 2);
      if (answer == 2) return 0;
      break;
    }
    default:
      break;
  }
  return 1;
}

void Formatter::PopStyle() {
  if (styles_.size() <= 1) return;
  // A null entry came without a format or numbering, so nothing but the entry itself is removed.
  if (StyleFormat* top = styles_.back()) {
    numbering_.Pop(*top);
    // The hide, show and query settings each pushed one visibility entry, which goes here.
    if (top->Visible()) numbering_.PopVisible();
    PopFormat(top);
  }
  styles_.pop_back();
}

// Marks the innermost open link alone. A link whose text all lies in a nested link stays unmarked
// and gets its icon in EmitEndMarkers.
void Formatter::MarkLinkTextShown() { linkTextShown_[linkDepth_] = 1; }

bool Formatter::IsOwnElementWithParent(ElemNode* element) const {
  // A pass given its format (a sub-display's, a math part's) shows its start element's content:
  // the element's own BEFORE and AFTER texts belong to the enclosing pass.
  bool own = (display_ && element == display_->Element()) || (formatGiven_ && element == startElement_);
  return own && element->Parent();
}

// False for the document's root, which has no parent: a pass from the root pushes its style like
// that of other elements.
bool Formatter::IsStartWithParent(ElemNode* element) const {
  return element == startElement_ && element->Parent();
}

void Formatter::SetDisplayPageColor() {
  StyleFormat* style = Qualify(MatchStyle(startElement_), startElement_, nullptr);
  Atom* color = style ? style->PageColor() : nullptr;
  DisplayNode* parent = display_->ParentNode();
  // A display without a colour of its own takes its parent display's; the root display does not
  // look further.
  if (!color && display_->RootDisplay() != display_ && parent) color = parent->PageColor();
  display_->SetPageColor(color);
}

// Pushes styles and formats for the whole chain, the element itself included, but no numbering or
// visibility. StartElement therefore adds just a style entry for the start element.
void Formatter::PushAncestorStyles(ElemNode* element) {
  std::vector<ElemNode*> chain;
  for (ElemNode* e = element; e; e = e->Parent()) chain.push_back(e);
  // Outermost first, without recursion: the start element may lie at any depth.
  for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
    ElemNode* e = *at;
    if (IsLinkSource(e)) {
      ++linkDepth_;
      linkTextShown_.resize(linkDepth_ + 1);
      linkTextShown_[linkDepth_] = 0;
    }
    StyleFormat* style = Qualify(MatchStyle(e), e, nullptr);
    styles_.push_back(style);
    if (!style) continue;
    PushFormat(style);
    // As the walk runs from the outside in and a colour already set is kept, the outermost style
    // with a page colour wins.
    if (style->PageColor() && display_ && !display_->PageColor())
      display_->SetPageColor(style->PageColor());
  }
}

// Climbs from the element outwards, the reverse of the pushing order, so each entry meets the
// element it was pushed for.
void Formatter::PopAncestorStyles(ElemNode* element) {
  for (ElemNode* e = element; e; e = e->Parent()) {
    if (styles_.size() <= 1) break;
    if (StyleFormat* top = styles_.back()) PopFormat(top);
    styles_.pop_back();
    if (IsLinkSource(e) && linkDepth_ > 0) --linkDepth_;
  }
}

// Formats the start element with its content. With breaks, the boxes are enclosed between an
// opening and a closing block break, provided the pass is visible.
int Formatter::FormatPass(bool withBreaks) {
  PassGuard guard;
  if (display_) {
    if (startElement_ == display_->Element()) SetDisplayPageColor();
    ReadDisplayOptions();
  }
  if (!startElement_) return 0;
  if (withBreaks && IsVisible())
    output_->Append(NewBlockBreak(static_cast<int32_t>(startElement_->Start()), pendingSpace_));
  if (ownAncestors_) PushAncestorStyles(startElement_);
  Run(startElement_);
  if (ownAncestors_) PopAncestorStyles(startElement_);
  // A break still waiting at the end is dropped as such, for the closing break takes over its
  // space; were it left pending, AddBox would place two breaks in a row.
  breakPending_ = false;
  if (!withBreaks || !IsVisible()) return 0;
  int32_t space = pendingSpace_;
  pendingSpace_ = 0;
  return AddBox(NewBlockBreak(static_cast<int32_t>(startElement_->End()), space));
}

void Formatter::ResetPassState() {
  nextMark_ = FirstMarkOfPass();
  // Chosen so that no position follows it: with -1, a line end at position 0 would pass for the
  // second of two and add an empty line.
  lastNewlinePos_ = -2;
  breakPending_ = false;
  pendingSpace_ = 0;
  linkDepth_ = 0;
  linkTextShown_.assign(1, 0);
  numbering_.Reset();
  // Scripts of the next pass must start a box of their own.
  scriptBox_ = nullptr;
}

void Formatter::ReadDisplayOptions() {
  if (!display_) return;
  uint32_t options = display_->Options();
  showTags_ = (options & kDisplayShowTags) != 0;
  showProcInstrs_ = (options & kDisplayShowProcInstrs) != 0;
}

// Takes over the box. Answers 1 when it was placed and 0 when there is no output.
int Formatter::AddBox(LayoutBox* box) {
  if (!output_) {
    // The box lies in arena storage, so it is destroyed in place and not deleted.
    box->~LayoutBox();
    return 0;
  }
  // All requests since the last box end as one break: a request with 240 and another with 0 give a
  // single break with space 240.
  if (breakPending_) {
    int32_t space = pendingSpace_;
    breakPending_ = false;
    pendingSpace_ = 0;
    output_->Append(NewBlockBreak(box->Position(), space));
  }
  output_->Append(box);
  return 1;
}

int Formatter::StartElement(ElemNode* element) {
  Style* matched = MatchStyle(element);
  if (IsLinkSource(element)) {
    ++linkDepth_;
    linkTextShown_.resize(linkDepth_ + 1);
    // Links side by side reuse the same level: without clearing it, a second link without text
    // would count as shown because the first had some.
    linkTextShown_[linkDepth_] = 0;
  }
  if (IsStartWithParent(element)) {
    // Its format came with the ancestors' (or with the pass); numbering and visibility were
    // the enclosing pass's.
    styles_.push_back(matched);
  } else if (!PushStyle(matched, element, nullptr)) {
    // The style stays pushed. EndElement sees the count, leaves out the closing parts and still
    // pops the style.
    ++hiddenSkipCount;
    return 1;
  }
  return OpenElement(element);
}

int Formatter::EndElement(ElemNode* element) {
  int answer;
  if (hiddenSkipCount != 0) {
    --hiddenSkipCount;
    answer = 1;
  } else {
    answer = CloseElement(element);
  }
  // Lowered after CloseElement, which still reads this link's level to decide on the link icon.
  if (IsLinkSource(element) && linkDepth_ > 0) --linkDepth_;
  if (IsStartWithParent(element)) {
    // StartElement pushed a style entry alone for this element, so PopStyle would take away a
    // format and numbering that belong to others.
    if (styles_.size() > 1) styles_.pop_back();
  } else {
    PopStyle();
  }
  return answer;
}

// Emits the generated lines with a break between neighbours, so three lines request two breaks; a
// break before the first is left to the caller.
void Formatter::EmitLines(const GeneratedFormat* part, int32_t position,
                          const LinesSource& source) {
  // Text generated for an entity reference is not made part of the link around it.
  bool link = !source.mark && linkDepth_ > 0;
  for (TextLine* line = part->FirstLine(); line; line = line->Next()) {
    if (line != part->FirstLine()) RequestBlockBreak(0);
    if (!line->Text()) {
      // An empty line needs a box of its own, or the breaks on either side of it would merge into
      // one.
      AddBox(NewEmptyLine(position));
      continue;
    }
    if (link) MarkLinkTextShown();
    AddBox(NewGenText(position, line, source, link));
  }
}

void Formatter::EmitNumber(int32_t position, StyleFormat* style) {
  switch (style->AutoNumber()) {
    case NumberingState::kLinear:
      AddBox(NewNumber(position, style->Counter()));
      break;
    // Shows the counters from the group's level up to, but not including, the current one: group
    // level 1 and level 3 give the counters at 1 and 2.
    case NumberingState::kHItem: {
      int level = numbering_.Level();
      if (level <= 0) break;
      int from = numbering_.GroupLevel();
      std::vector<uint16_t> counters;
      for (int at = from; at < level; ++at) counters.push_back(numbering_.CounterAt(at));
      AddBox(NewMultiNumber(position, counters.data(), static_cast<int>(counters.size())));
      break;
    }
    default:
      break;
  }
}

// Emits the rule, the break, the start tag, the text and the number in that order, all in the
// BEFORE part's format when there is one. An element whose own texts belong to the enclosing pass
// loses the rule and the text but keeps the break and the number.
void Formatter::EmitBefore(GeneratedFormat* before, StyleFormat* style, int32_t position,
                           const LinesSource& source, bool ownWithParent, bool tags,
                           ElemNode* element) {
  if (before) PushFormat(before);
  if (style->BreakBefore()) {
    int thickness = RuleThickness(before);
    if (thickness > 0 && !ownWithParent) {
      // This break sets the rule on a line of its own; the space above then falls between the rule
      // and the content.
      RequestBlockBreak(0);
      AddBeforeRule(position, thickness);
    }
    RequestBlockBreak(style->SpaceAbove());
  }
  if (tags) AddStartTag(element);
  if (before && !ownWithParent) EmitLines(before, position, source);
  EmitNumber(position, style);
  if (before) PopFormat(before);
}

// Tries the forms that replace an element's content in a fixed order: icon, widget, mathematics,
// table, then the notation's inline format. Answers 1 when the element is done with one of these
// or has no content, and 0 when its content is still to be walked.
int Formatter::OpenElement(ElemNode* element) {
  StyleFormat* style = TopStyle();
  bool tags = showTags_ && !IsStartWithParent(element);
  int32_t start = static_cast<int32_t>(element->Start());
  if (style && IsVisible()) {
    EmitBefore(style->Before(), style, start, {element, nullptr}, IsOwnElementWithParent(element),
               tags, element);
    if (style->Icon() && styleIconsShown_ && element != startElement_) {
      if (Entity* entity = element->GetEntity()) {
        // Brings the cursor up to the element's start, where the reference mark must lie exactly;
        // the kind is tested before the cast to an entity reference.
        PassMarksBefore(start);
        TextMark* mark = nextMark_;
        bool found = mark && mark->Position() == element->Start() &&
                     mark->Kind() == TextMark::kEntityRef &&
                     static_cast<EntityRefMark*>(mark)->GetEntity() == entity;
        if (found) {
          Graphic* icon = sheet_ ? sheet_->IconGraphic(style->Icon()->Text()) : nullptr;
          AddEntityRef(element, mark, icon);
        } else {
          ShowEngineMessage(kMsgInternalError, kIePlaceEntityRefMark);
        }
      } else if (display_) {
        AddIcon(element, display_, style->Icon());
      }
      return 1;
    }
    if (Atom* widget = style->Widget()) {
      LayoutHost* host = CurrentLayoutHost();
      AddBox(NewWidget(element, host ? host->InternFormat(widget->Text()) : nullptr));
      return 1;
    }
    // An answer of 0 from the mathematics or table code lets the element go on as ordinary
    // content.
    if (style->MathKind() && AddMathPart(element, style)) return 1;
    uint8_t table = style->TableKind();
    if (table >= 1 && table <= 3 && FormatTable(element, style)) return 1;
  } else if (!style && IsVisible()) {
    // An element without a style forms a block of its own; CloseElement requests the matching
    // break after it.
    RequestBlockBreak(0);
    if (tags) AddStartTag(element);
  }
  uint8_t flags = element->Flags();
  if (flags == 0) return 0;
  // Hidden content is still walked, so that its elements are numbered.
  if (!IsVisible()) return (flags & kNodeNoContent) ? 1 : 0;
  if (flags & kNodeNotation) {
    LayoutHost* host = CurrentLayoutHost();
    Atom* name = element->GetNotationAttr();
    Notation* notation = name && document_ ? document_->FindNotationUse(name->Text()) : nullptr;
    if (const FormatKey* key = host && notation ? host->FindInlineFormat(document_, notation) : nullptr) {
      AddBox(NewWidget(element, key));
      return 1;
    }
  }
  if ((flags & kNodeIdTarget) && !CurrentFormat()->LinkTargetHidden()) AddFlagIcon(element);
  // The marks inside such an element are shown here one by one, without text runs between them.
  if (flags & kNodeNoContent) {
    PassMarksBefore(start);
    while (nextMark_ && nextMark_->Position() < element->End()) {
      TextMark* mark = nextMark_;
      nextMark_ = mark->NextMark();
      AddMark(element, mark);
    }
    return 1;
  }
  return 0;
}

void Formatter::EmitEndMarkers(ElemNode* element) {
  uint8_t flags = element->Flags();
  bool sourcesShown = !CurrentFormat()->LinkSourceHidden();
  // A link that showed no text of its own gets an icon, so that something stands for it on the
  // page.
  if (IsLinkSource(element) && sourcesShown && !linkTextShown_[linkDepth_]) {
    AddNamedIcon(element);
  } else if ((flags & (kNodeIdRefBroken | kNodeNoContent)) ==
                 (kNodeIdRefBroken | kNodeNoContent) &&
             sourcesShown) {
    AddBuiltinIcon(element, static_cast<int32_t>(element->End()));
  }
  if (showTags_ && !IsStartWithParent(element)) AddEndTag(element);
}

// Closes in the order text, markers, space below, rule, break, so the space lies between the
// content and the rule. The AFTER format stays pushed until the rule is made.
int Formatter::CloseElement(ElemNode* element) {
  StyleFormat* style = TopStyle();
  if (style && IsVisible()) {
    int32_t end = static_cast<int32_t>(element->End());
    bool ownWithParent = IsOwnElementWithParent(element);
    GeneratedFormat* after = style->After();
    if (after) {
      PushFormat(after);
      if (!ownWithParent) EmitLines(after, end, {element, nullptr});
    }
    EmitEndMarkers(element);
    if (style->BreakAfter()) {
      RequestBlockBreak(style->SpaceBelow());
      int thickness = RuleThickness(after);
      if (thickness > 0 && !ownWithParent) {
        AddAfterRule(end, thickness);
        RequestBlockBreak(0);
      }
    }
    if (after) PopFormat(after);
  } else if (!style && IsVisible()) {
    EmitEndMarkers(element);
    RequestBlockBreak(0);
  }
  return 0;
}

// Marks at the position itself stay ahead of the cursor, ready for the caller to handle.
void Formatter::PassMarksBefore(int64_t position) {
  while (nextMark_ && nextMark_->Position() < position) nextMark_ = nextMark_->NextMark();
}

void Formatter::AddTextRun(const ElemNode* element, int64_t from, int64_t to) {
  bool link = linkDepth_ > 0;
  if (link) MarkLinkTextShown();
  AddBox(NewTextRun(from, to, link, element && (element->Flags() & kNodeDoubleByte)));
}

// Splits the text at its marks: for 10 to 20 with a tab at 14 it emits a run from 10 to 14, the
// tab, and a run from 15 to 20. Marks in hidden text are left behind and passed over by a later
// call.
int Formatter::CharacterData(ElemNode* element, int64_t from, int64_t to) {
  PassMarksBefore(from);
  if (!IsVisible()) return 0;
  while (nextMark_ && nextMark_->Position() < to) {
    TextMark* mark = nextMark_;
    nextMark_ = mark->NextMark();
    // A mark at `from` leaves an empty stretch: no run, as no text would show.
    if (from < mark->Position()) AddTextRun(element, from, mark->Position());
    // Text already passed is not shown again: after a mark covering 12 to 18, a mark at 15 would
    // resume at 16, but the run still starts at 18.
    from = std::max<int64_t>(from, AddMark(element, mark));
  }
  if (from < to) AddTextRun(element, from, to);
  return 0;
}

void Formatter::AddEntityRef(ElemNode* element, TextMark* mark, Graphic* icon) {
  bool link = linkDepth_ > 0;
  if (link) MarkLinkTextShown();
  AddBox(NewEntityRef(element, mark, icon, link));
}

// Emits what the mark stands for and answers the position where plain text resumes after it.
int64_t Formatter::AddMark(ElemNode* element, TextMark* mark) {
  int64_t position = mark->Position();
  switch (mark->Kind()) {
    case TextMark::kLineEnd:
      // Text that flows keeps the line end as a blank of its next run.
      if (flowKept_) return position;
      // Line ends at 7 and 8 enclose a blank line; the box keeps their two breaks from merging
      // into one.
      if (position == lastNewlinePos_ + 1) AddBox(NewEmptyLine(static_cast<int32_t>(position)));
      RequestBlockBreak(0);
      lastNewlinePos_ = position;
      return position + 1;
    case TextMark::kTab:
      AddBox(NewTab(static_cast<int32_t>(position)));
      return position + 1;
    case TextMark::kNotationRun:
      // The text under the mark is passed over without a box.
      return mark->End();
    case TextMark::kEntityRef: {
      if (!IsVisible()) return position + 1;
      Entity* entity = static_cast<EntityRefMark*>(mark)->GetEntity();
      // A reference to the element's own entity, or one that SETUP does not show in place, gets a
      // bare box without the entity's style or icon.
      if (element->GetEntity() == entity || !EntityShownBySetup(entity)) {
        AddEntityRef(element, mark, nullptr);
        return position + 1;
      }
      OpenEntityStyle(element, mark);
      // Tested again, because the style just opened may hide the reference.
      if (IsVisible()) {
        StyleFormat* style = TopStyle();
        Graphic* icon = style && style->Icon() && sheet_ ? sheet_->IconGraphic(style->Icon()->Text())
                                                      : nullptr;
        AddEntityRef(element, mark, icon);
      }
      CloseEntityStyle(element, mark);
      return position + 1;
    }
    case TextMark::kSdata: {
      // Drawn in the map's font over the current format.
      const Format* font = SdataFormat(static_cast<SdataMarkRecord*>(mark)->GetFormat());
      FormatCache* cache = CurrentFormatCache();
      CharFormat* own = cache ? cache->Lookup(font, CurrentFormat())
                              : new CharFormat(font, CurrentFormat());
      // Pushed and popped by hand: PopFormat would also pop a zoom level, and none was pushed
      // here.
      formats_.push_back(own);
      AddTextRun(element, position, mark->End());
      formats_.pop_back();
      own->Release();
      return mark->End();
    }
    case TextMark::kContentPi:
      if (!(IsVisible() && !showProcInstrs_ && position != element->Start()))
        AddProcInstr(mark, CurrentFormat(), showProcInstrs_);
      return mark->End();
    case TextMark::kPrologPiBefore:
    case TextMark::kPrologPiInside:
    case TextMark::kPrologPiAfter:
      return mark->End();
    default:
      return position + 1;
  }
}

const Format* Formatter::SdataFormat(const FontDesc* font) {
  if (!font) return nullptr;
  // One format is made for each font and kept by the formatter, so the returned pointer stays
  // valid for later marks and equal lookups in the format cache can match.
  std::unique_ptr<Format>& made = sdataFormats_[font];
  if (!made) {
    // The font's scale is left out: the map gives every font one, and a scale asks for the
    // zoom stack, which a mark does not push.
    made = std::make_unique<Format>();
    if (font->FontFamily()) made->SetFontFamily(CountedRef<Atom>::Share(font->FontFamily()));
    if (font->FontColor()) made->SetFontColor(CountedRef<Atom>::Share(font->FontColor()));
    made->SetFontSize(font->FontSize());
    made->SetFontSlant(font->FontSlant());
    made->SetFontWeight(font->FontWeight());
  }
  return made.get();
}

void Formatter::OpenEntityStyle(ElemNode* element, TextMark* mark) {
  Style* found = sheet_ ? sheet_->FindStyleFor(element, mark) : nullptr;
  Entity* entity = static_cast<EntityRefMark*>(mark)->GetEntity();
  // A skip answer has no content to skip here: the reference itself is hidden.
  PushStyle(found, element, entity);
  StyleFormat* style = TopStyle();
  if (!IsVisible()) return;
  if (!style) {
    // An unstyled reference starts a new block, as an unstyled element does.
    RequestBlockBreak(0);
    return;
  }
  EmitBefore(style->Before(), style, static_cast<int32_t>(mark->Position()), {element, mark},
             false, false, element);
}

void Formatter::CloseEntityStyle(ElemNode* element, TextMark* mark) {
  StyleFormat* style = TopStyle();
  if (style && IsVisible()) {
    // The closing parts use the same position as the opening ones, as both belong to a single
    // mark.
    int32_t position = static_cast<int32_t>(mark->Position());
    GeneratedFormat* after = style->After();
    if (after) {
      PushFormat(after);
      EmitLines(after, position, {element, mark});
    }
    if (style->BreakAfter()) {
      RequestBlockBreak(style->SpaceBelow());
      int thickness = RuleThickness(after);
      if (thickness > 0) {
        AddAfterRule(position, thickness);
        RequestBlockBreak(0);
      }
    }
    if (after) PopFormat(after);
  }
  // Needed for hidden and unstyled references too, since OpenEntityStyle pushed an entry for them
  // as well.
  PopStyle();
}

// Hands back the previous list so that the caller can restore it. A break still pending is not
// placed first: it goes into the new list unless it is flushed or dropped before the swap.
NodeList* Formatter::SwapOutput(NodeList* output) {
  NodeList* previous = output_;
  output_ = arena_ ? output : nullptr;
  return previous;
}

// Through AddBox: a formatter that sorts its boxes (a style table's cells) places the break too.
void Formatter::FlushBlockBreak(int32_t position) {
  const bool flush = breakPending_ && IsVisible();
  const int32_t space = pendingSpace_;
  // Cleared before AddBox, which would otherwise put a second break in front of this one. While
  // hidden, the break is simply lost.
  DropBlockBreak();
  if (flush) AddBox(NewBlockBreak(position, space));
}

void Formatter::DropBlockBreak() {
  breakPending_ = false;
  pendingSpace_ = 0;
}

// False means hidden or skipped. The pushes have been made all the same, so LeaveElement must
// follow either answer.
bool Formatter::EnterElement(ElemNode* element) {
  if (IsLinkSource(element)) {
    ++linkDepth_;
    linkTextShown_.resize(linkDepth_ + 1);
    linkTextShown_[linkDepth_] = 0;
  }
  return PushStyle(MatchStyle(element), element, nullptr) != 0 && IsVisible();
}

void Formatter::LeaveElement(ElemNode* element) {
  PopStyle();
  if (IsLinkSource(element) && linkDepth_ > 0) --linkDepth_;
}

// A styled element has its own format on top, so the enclosing one lies beneath it; an unstyled
// element pushed none, and the top is already the enclosing format.
CharFormat* Formatter::EnclosingFormat() const {
  return formats_.size() >= 2 && TopStyle() ? formats_[formats_.size() - 2] : formats_.back();
}

int Formatter::AddFraction(ElemNode* element) {
  ElemNode* numerator = element->FirstChild();
  ElemNode* denominator = numerator ? numerator->NextSibling() : nullptr;
  // A fraction needs exactly two children; with fewer or more the element is formatted as ordinary
  // content.
  if (!denominator || denominator->NextSibling()) return 0;
  auto* box = new (BoxArena()) MathFractionBox(numerator, denominator, EnclosingFormat());
  // Each part in its element's own format, as the walk would have pushed it.
  ElemNode* parts[] = {numerator, denominator};
  for (ElemNode* part : parts) {
    // A hidden part leaves its list unfilled, but the box is still made.
    if (EnterElement(part)) {
      MathPartList& list = part == numerator ? box->Numerator() : box->Denominator();
      list.Fill({display_, document_, CurrentFormat()}, part);
    }
    LeaveElement(part);
  }
  AddBox(box);
  return 1;
}

// Answers 0 to leave the element to the ordinary walk. The start element is refused because a
// part's pass starts on the mathematical element itself and would otherwise build the same box
// again inside it.
int Formatter::AddMathPart(ElemNode* element, StyleFormat* style) {
  // Deeper mathematics is ordinary text: the parts' passes nest on the stack.
  if (element == startElement_ || MathNesting() >= kMaxMathNesting || !output_) return 0;
  uint8_t kind = style->MathKind();
  switch (kind) {
    case kMathFraction:
      return AddFraction(element);
    case kMathRadical:
      // The content is set in the element's own format, while the box itself takes the format
      // around it.
      AddBox(new (BoxArena()) MathRadicalBox({display_, document_, CurrentFormat()}, element, EnclosingFormat()));
      return 1;
    case kMathSuperior:
    case kMathInferior:
    case kMathAbove:
    case kMathBelow:
      // A block break waiting before the next box ends the group as another box would.
      if (!scriptBox_ || output_->Last() != scriptBox_ || breakPending_) {
        // Scripts that follow each other share one box: a superior and then an inferior become two
        // parts of it, while a text run between them makes the second start a new box.
        scriptBox_ = new (BoxArena()) MathScriptBox(static_cast<int32_t>(element->Start()), EnclosingFormat());
        AddBox(scriptBox_);
      }
      return scriptBox_->AddPart(kind, {display_, document_, CurrentFormat()}, element);
    default:
      return 0;
  }
}

int Formatter::FormatTable(ElemNode* element, StyleFormat* style) {
  uint8_t kind = style->TableKind();
  // Kind 3 without children goes to the style table builder, as kinds 1 and 2 do.
  if (kind == 3 && element->FirstChild()) return BuildCalsTable(*this, element);
  return BuildStyleTable(*this, display_, document_, element, kind);
}

}  // namespace vm
