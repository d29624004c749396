// Fuzz target of line layout: the input is parsed and formatted as the format target does, every
// block is laid out at widths 1, 40 and 600 on a recording device, and every line is painted and
// has a range over the whole text painted on it. Words must cover each run in order, hold 1 to
// 140 characters, and forbid a break after them exactly when they end their run on a non-blank (in
// the double-byte build's own runs: as its line-breaking rules say).
// Then, for inputs up to 4 KB, a screen view shows the display on a headless window sized by the
// input's last bytes and takes twenty scroll steps, jumps and resizes chosen by the bytes before
// them, its layout checked after each, and paints.
// Last, for those inputs too, the navigator mode: a navigator whose rows the input's bytes choose
// (for each element name of the document in order: an entry or not, titled by itself or by its
// first child's name, LOCATE or not) formats the document's navigator display, and twenty
// notifications 17 to 27 with arguments from the input, each followed by a layout at a width
// from the input, run on it.
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "FormatFuzzInput.h"
#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "core/PagedText.h"
#include "layout/CurrentView.h"
#include "layout/DocDisplay.h"
#include "layout/LayoutDocument.h"
#include "layout/LineBox.h"
#include "layout/LineBreaker.h"
#include "layout/MathItems.h"
#include "layout/NavDisplay.h"
#include "layout/NavEntryBox.h"
#include "layout/TagSet.h"
#include "layout/RecordingDevice.h"
#include "layout/TableBox.h"
#include "layout/TextRunBox.h"
#include "layout/WordItem.h"
#include "search/RangeList.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "style/Navigator.h"
#include "variant/Variant.h"
#include "view/ScreenDocView.h"
#include "view/ViewHost.h"
#include "view/WindowMap.h"
#include "wnd/Messages.h"
#include "wnd/Paint.h"
#include "wnd/Window.h"

namespace vm::fuzz {
namespace {

// Follows the words of one layout; no anchors are indexed, so only a run's end ends a segment.
// Runs of the double-byte build's own box (a text box of another class) follow its rules: one
// item per character, and no break after an opening mark or before a closing one.
class WordWalk {
 public:
  explicit WordWalk(PagedText& text) : text_(text) {
    if (const DoubleByteText* doubleByte = VariantDoubleByteText()) classes_ = doubleByte->byteClasses;
  }

  void Check(DisplayItem& item) {
    // A script's base is a word of the run going on; each row of a math item holds whole runs of
    // its own, walked apart.
    if (auto* script = dynamic_cast<MathScriptItem*>(&item)) {
      if (script->Base()) Check(*script->Base());
      CheckRows({script->AboveRow(), script->SuperiorRow(), script->InferiorRow(), script->BelowRow()});
      return;
    }
    if (auto* fraction = dynamic_cast<MathFractionItem*>(&item)) {
      CheckRows({&fraction->NumeratorRow(), &fraction->DenominatorRow()});
      return;
    }
    if (auto* radical = dynamic_cast<MathRadicalItem*>(&item)) {
      CheckRows({radical->IndexRow(), &radical->ContentRow()});
      return;
    }
    auto* word = dynamic_cast<WordItem*>(&item);
    if (!word) return;
    auto* run = static_cast<TextRunBox*>(word->Box());
    if (run != run_) {
      Finish();
      run_ = run;
      next_ = run->Position();
      doubleByte_ = classes_ && typeid(*run) != typeid(TextRunBox);
    }
    int32_t start = word->StartPos();
    int32_t end = word->EndPos();
    if (start != next_ || end - start < 1 || end - start > WordItem::kMaxLength || end > run->End()) {
      std::abort();
    }
    if (doubleByte_) {
      CheckDoubleByte(*word);
    } else {
      bool endsOnText = end == run->End() && ByteAt(end - 1) != ' ';
      if ((word->CanBreakAfter() == 0) != endsOnText) std::abort();
    }
    next_ = end;
  }

  void CheckRows(std::initializer_list<MathRow*> rows) {
    for (MathRow* row : rows) {
      if (!row) continue;
      WordWalk inner(text_);
      for (DisplayItem* item = row->FirstItem(); item; item = item->Next()) inner.Check(*item);
      inner.Finish();
    }
  }

  // A run's words reach its end.
  void Finish() {
    if (pending_) Settle(false);
    if (run_ && next_ != run_->End()) std::abort();
    run_ = nullptr;
  }

 private:
  uint8_t ByteAt(int32_t position) {
    const uint8_t* chunkEnd = nullptr;
    const uint8_t* byte = text_.TextAt(position, &chunkEnd);
    return byte ? *byte : 0;
  }
  bool IsPair(int32_t position) {
    return position + 1 < run_->End() && (classes_[ByteAt(position)] & 0x01) &&
           (classes_[ByteAt(position + 1)] & 0x02);
  }
  bool ClosesAt(int32_t position) {
    if (!IsPair(position)) return classes_[ByteAt(position)] & 0x10;
    const uint8_t lead = ByteAt(position);
    const uint8_t trail = classes_[ByteAt(position + 1)];
    return (lead == 0x81 && (trail & 0x20)) || (lead == 0x82 && (trail & 0x40)) || (lead == 0x83 && (trail & 0x80));
  }
  // A character is an item of its own; a word holds no character and ends at a blank, a
  // character, its run's end or a full buffer. Whether a break may follow is known with the
  // next item: settled then.
  void CheckDoubleByte(WordItem& word) {
    const int32_t start = word.StartPos();
    const int32_t end = word.EndPos();
    const bool character = typeid(word) != typeid(WordItem);
    if (character != IsPair(start) || (character && end - start != 2)) std::abort();
    for (int32_t i = start; !character && i < end; ++i) {
      if (IsPair(i) || (ByteAt(i) == ' ' && i + 1 < end)) std::abort();
    }
    if (pending_) Settle(ClosesAt(start));
    // Kept by value: the lines, and their items, go after each block.
    pending_ = Pending{start, end, character, word.CanBreakAfter() != 0, run_->End()};
  }
  void Settle(bool closerNext) {
    const Pending item = *pending_;
    pending_.reset();
    bool allowed;
    if (item.character) {
      allowed = !(ByteAt(item.start) == 0x81 && (classes_[ByteAt(item.start + 1)] & 0x08));
    } else {
      const uint8_t last = ByteAt(item.end - 1);
      allowed = last == ' ' || (item.end < item.runEnd && !(classes_[last] & 0x04));
    }
    if (item.breaks != (allowed && !closerNext)) std::abort();
  }

  PagedText& text_;
  const uint8_t* classes_ = nullptr;
  TextRunBox* run_ = nullptr;
  bool doubleByte_ = false;
  struct Pending {
    int32_t start;
    int32_t end;
    bool character;
    bool breaks;
    int32_t runEnd;
  };
  std::optional<Pending> pending_;
  int32_t next_ = 0;
};

// Cuts a table into slices for a short and a tall page at the width, and paints each slice.
void SplitTable(TableBox& table, int width) {
  for (int page : {30, 700}) {
    NodeList items;
    table.EmitItems(items);
    auto* item = static_cast<DisplayItem*>(items.PopFirst());
    items.DeleteAll();
    if (!item) continue;
    if (item->Width() > width) item->FitWidth(width);
    NodeList slices;
    // The slices take the item's use.
    item->SplitToWidth(page / 3, page, slices);
    int top = 0;
    for (auto* node = slices.First(); node; node = node->Next()) {
      auto* slice = static_cast<DisplayItem*>(node);
      top += slice->Ascent();
      slice->Paint(0, top);
      top += slice->Descent();
    }
    slices.DeleteAll();
  }
}

void LayOutAt(DocDisplay& display, SgmlDoc& document, int width, RangeList& whole) {
  WordWalk words(*document.Text());
  NodeList lines;
  int top = 0;
  for (LayoutBox* block = display.FirstBox(); block;) {
    if (auto* table = dynamic_cast<TableBox*>(block)) SplitTable(*table, width);
    LayoutBox* next = BuildBlockLines(block, width, &document, lines);
    for (auto* node = lines.First(); node; node = node->Next()) {
      auto* line = static_cast<LineBox*>(node);
      for (DisplayItem* item = line->FirstItem(); item; item = item->Next()) words.Check(*item);
      int left = line->LeftIndent();
      int available = width - left - line->RightIndent();
      line->Paint(left, top, available);
      line->PaintRanges(left, top, available, whole.FirstItem());
      top += line->Height();
    }
    lines.DeleteAll();
    block = next;
  }
  words.Finish();
}

// The fuzz context with the window records a screen view binds to.
class ViewFuzzContext : public FuzzContext {
 public:
  using FuzzContext::FuzzContext;
  ~ViewFuzzContext() override { windows_.DestroyAll(); }
  WindowMap* WindowRegistry() override { return &windows_; }
  // The replay runs without the library's start-up, whose globals hold the setting.
  bool PaintsOffscreen() override { return true; }

 private:
  WindowMap windows_;
};

intptr_t ViewProc(wnd::WindowHandle window, unsigned message, uintptr_t wordParam, intptr_t longParam) {
  if (HostWnd* record = CurrentViewHost()->WindowRegistry()->Find(window)) {
    intptr_t result = 0;
    if (record->HandleMessage(message, wordParam, longParam, &result) == 0) return result;
  }
  return wnd::DefWindowProc(window, message, wordParam, longParam);
}

// 20 to 335 pixels in steps of 5. Wide lines are the layout pass's (up to 600 pixels, no bitmap);
// here every resize and the first paint make fresh bitmaps, whose pixels were most of an input's
// time at up to 650 pixels a side.
int SizeFrom(uint8_t byte) { return 20 + (byte % 64) * 5; }

constexpr int kViewSteps = 20;

// The view and navigator passes lay the document out some forty times more; past this size an
// input gets the width passes only, so the search stays fast (a 28 KB run of formulas took
// seconds an input under the sanitizers) while small inputs still reach the views.
constexpr size_t kViewPassLimit = 4096;

// The input's last bytes, read backwards and round again when the input is short.
class TailBytes {
 public:
  TailBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return data_[size_ - 1 - (read_++ % size_)]; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t read_ = 0;
};

void CheckView(DocView& view) {
  if (!view.CheckLayout().empty()) std::abort();
  if (view.XOffset() < view.XMin() || view.XOffset() > std::max(view.XMin(), view.XMax() - view.Device()->Width()))
    std::abort();
}

void ViewPass(DisplayNode* display, const uint8_t* data, size_t size) {
  if (size == 0) return;
  TailBytes bytes(data, size);
  const int32_t end = static_cast<int32_t>(display->Document()->Root()->End());
  wnd::WindowSpec spec;
  spec.style = wnd::kWsVisible;
  spec.rect = gdi::RECT{0, 0, SizeFrom(bytes.Next()), SizeFrom(bytes.Next())};
  spec.proc = ViewProc;
  wnd::WindowHandle window = wnd::CreateWindow(spec);
  auto* view = new ScreenDocView(window, ScreenDocView::kWindowFlags);
  display->AddRef();  // the view takes this use
  view->SetDisplay(display, 0, true);
  CheckView(*view);
  for (int step = 0; step < kViewSteps; ++step) {
    uint8_t choice = bytes.Next();
    switch (choice % 10) {
      case 0: view->LineUp(); break;
      case 1: view->LineDown(); break;
      case 2: view->PageUp(); break;
      case 3: view->PageDown(); break;
      case 4: view->LineLeft(); break;
      case 5: view->LineRight(); break;
      case 6: view->PageLeft(); break;
      case 7: view->PageRight(); break;
      case 8:
        view->GotoPos(end > 0 ? static_cast<int32_t>(bytes.Next() * static_cast<int64_t>(end) / 256) : 0);
        break;
      default:
        wnd::MoveWindow(window, 0, 0, SizeFrom(bytes.Next()), SizeFrom(choice / 10), true);
        wnd::PumpMessages();
        break;
    }
    CheckView(*view);
  }
  wnd::InvalidateRect(window, nullptr, true);
  wnd::UpdateWindow(window);
  wnd::DestroyWindow(window);
}

// The element names of the subtree in document order, each once.
std::vector<ElemNode*> FirstOfEachName(ElemNode* root) {
  std::vector<ElemNode*> firsts;
  std::vector<ElemNode*> stack{root};
  while (!stack.empty()) {
    ElemNode* element = stack.back();
    stack.pop_back();
    bool seen = false;
    for (ElemNode* first : firsts) seen = seen || std::string(first->TypeNameText()) == element->TypeNameText();
    if (!seen && firsts.size() < 64) firsts.push_back(element);
    std::vector<ElemNode*> children;
    for (ElemNode* child = element->FirstChild(); child; child = child->NextSibling()) children.push_back(child);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return firsts;
}

void NavigatorPass(SgmlDoc& document, StyleSheet& sheet, const uint8_t* data, size_t size) {
  if (size == 0) return;
  TailBytes bytes(data, size);
  CountedRef<Navigator> navigator = MakeCounted<Navigator>();
  std::vector<ElemNode*> elements = FirstOfEachName(document.Root());
  for (ElemNode* element : elements) {
    uint8_t choice = bytes.Next();
    if (!(choice & 1)) continue;
    ElemNode* child = element->FirstChild();
    const char* title = (choice & 2) && child ? child->TypeNameText() : nullptr;
    navigator->AddEntry(element->TypeNameText(), title, nullptr, (choice & 4) ? 1 : 0);
  }
  navigator->SetScale(static_cast<int16_t>(bytes.Next()), bytes.Next() % 30, bytes.Next());
  auto* display = new NavDisplay(&document, &sheet, navigator.Get());
  RangeList hits;
  const int32_t end = static_cast<int32_t>(document.Root()->End());
  for (int i = 0; i < 40 && end > 0; ++i) {
    int32_t at = static_cast<int32_t>(bytes.Next() * static_cast<int64_t>(end) / 256);
    RangeListAdd(hits, at, at + 1 + bytes.Next() % 8);
  }
  RecordingDevice device(96, 96, 600, 2000);
  ScopedCurrentView current(nullptr, &device);
  ScopedLayoutDocument copying(&document);
  display->Reformat();
  for (int step = 0; step < kViewSteps; ++step) {
    const int kind = 17 + bytes.Next() % 11;
    ElemNode* element = elements[bytes.Next() % elements.size()];
    const int32_t position = end > 0 ? static_cast<int32_t>(bytes.Next() * static_cast<int64_t>(end) / 256) : 0;
    TagSet set;
    NavEntryQuery query{};
    query.entry = (bytes.Next() & 1) ? element : nullptr;
    ElemNode* expanded = nullptr;
    std::vector<ElemNode*> record{element, nullptr};
    ElemNode** place = record.data();
    for (LayoutBox* box = display->FirstBox(); box; box = box->Next()) {
      intptr_t argument = 0;
      switch (kind) {
        case kNavCountHits: argument = reinterpret_cast<intptr_t>(&hits); break;
        case kNavExpandAt: argument = position; break;
        case kNavExpandedElement: argument = reinterpret_cast<intptr_t>(&expanded); break;
        case kNavRestoreExpansion: argument = reinterpret_cast<intptr_t>(&place); break;
        case kNavCollapse:
        case kNavExpand: argument = reinterpret_cast<intptr_t>(element); break;
        default: argument = reinterpret_cast<intptr_t>(&query); break;
      }
      const int answer = box->Notify(0, 0, kind, argument);
      if (kind >= kNavQueryEntry && kind <= kNavQueryNext && answer != 0) break;
      if (kind == kNavRestoreExpansion && !place) break;
    }
    if (bytes.Next() & 1) {
      for (LayoutBox* box = display->FirstBox(); box; box = box->Next())
        box->Notify(0, 0, kNavCollectTags, reinterpret_cast<intptr_t>(&set));
    }
    if (bytes.Next() % 5 == 0) display->Reformat();
    const int width = SizeFrom(bytes.Next());
    NodeList lines;
    int top = 0;
    for (LayoutBox* block = display->FirstBox(); block;) {
      LayoutBox* next = BuildBlockLines(block, width, &document, lines);
      for (auto* node = lines.First(); node; node = node->Next()) {
        auto* line = static_cast<LineBox*>(node);
        line->Paint(line->LeftIndent(), top, width);
        top += line->Height();
      }
      lines.DeleteAll();
      block = next;
    }
  }
  display->Release();
}

}  // namespace

int FuzzLayout(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  StyleSheet& sheet = FormatFuzzSheet();
  ViewFuzzContext context(data, size);
  CountedRef<SgmlDoc> document = ParseFormatInput();
  if (!document || !document->Text()) return 0;
  RangeList whole;
  RangeListAdd(whole, 0, static_cast<int32_t>(document->Root()->End()));
  auto* display = new DocDisplay(document.Get(), &sheet, kFormatFuzzOptions, document->Root());
  bool formatted = false;
  for (int width : {1, 40, 600}) {
    RecordingDevice device(96, 96, width, 2000);
    ScopedCurrentView current(nullptr, &device);
    ScopedLayoutDocument copying(document.Get());
    if (!formatted) display->Reformat();
    formatted = true;
    LayOutAt(*display, *document, width, whole);
  }
  if (size <= kViewPassLimit) ViewPass(display, data, size);
  display->Release();
  if (size <= kViewPassLimit) NavigatorPass(*document, sheet, data, size);
  return 0;
}

}  // namespace vm::fuzz
