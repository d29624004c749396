// vmtool layout [--catalog FILE]... [--entityrc FILE] [--width W] [--dpi D] [--real-fonts]
//               [--anchor POS,LEN,KIND]... [--options N] [--paint] [--split H] DOC SSH
// vmtool layout [options as above] --navigator NAV [--expand all|none|ID] DOC [SSH]
//
// Formats the document with the style sheet, lays the display out block by block for a window
// of width W on a recording device, and prints the lines with their items (the syntax is in
// tests/fixtures/layout/lines/README.md). The display options N show tags (1) and processing
// instructions (2). With a navigator the display is the document's navigator display, and its
// entries come first, one line each: "entry" and the level as two blanks each, then level,
// flags, hit count, the quoted title and the icon number.
// A table item also prints its grids and its cells' lines; with --split, the slices a page of
// height H cuts it into.
#include "LayoutCommand.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "ToolSupport.h"
#include "ToolEngine.h"
#include "context/LibraryGlobals.h"
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"
#include "layout/CalsTableBox.h"
#include "layout/CalsTableItem.h"
#include "layout/CurrentView.h"
#include "layout/DisplayItem.h"
#include "layout/DocDisplay.h"
#include "layout/GenTextItems.h"
#include "layout/LayoutDocument.h"
#include "layout/LineBox.h"
#include "layout/MathItems.h"
#include "layout/LineBreaker.h"
#include "layout/NavDisplay.h"
#include "layout/NavEntryBox.h"
#include "layout/RecordingDevice.h"
#include "layout/StyleTableBox.h"
#include "layout/StyleTableItem.h"
#include "layout/StringItem.h"
#include "layout/TabItem.h"
#include "layout/WordItem.h"
#include "sgml/model/LocationIndex.h"
#include "sgml/model/SgmlDoc.h"
#include "sys/Resource.h"
#include "layout/WebAnchor.h"

namespace vmtool {

using namespace vm;

namespace {

// The tool's own anchors: a note, a bookmark or one link; their web shows no icons.
class ToolAnchor : public WebAnchor {
 public:
  // The kind alone decides the answers below: a link counts one link, a note has length 1, a
  // bookmark says so, and the other queries answer zero or false.
  enum Kind { kNote, kLink, kBookmark };
  explicit ToolAnchor(Kind kind) : kind_(kind) {}
  WebFace* Web() override { return nullptr; }
  int32_t LinkCount() override { return kind_ == kLink ? 1 : 0; }
  bool IsBookmark() override { return kind_ == kBookmark; }
  int32_t NoteLength() override { return kind_ == kNote ? 1 : 0; }

 private:
  Kind kind_;
};

// A tool context whose built-in icons measure as the library's bitmaps, as an application's
// do, so anchor marks without a renderer take their real extent.
class LayoutContext : public ToolContext {
 public:
  LayoutContext() {
    // Reads the library's bitmaps, so a context may only be constructed after LibraryInit.
    for (int i = 0; i < kBuiltinBitmapCount; ++i) {
      const sys::Bitmap* bitmap = Library().bitmaps[i].get();
      // The measures are halves, rounded down; a bitmap that is absent counts as zero in both
      // directions.
      iconHalfHeight_[i] = bitmap ? bitmap->Height() / 2 : 0;
      iconHalfWidth_[i] = bitmap ? bitmap->Width() / 2 : 0;
      // An eighth of the half height, rounded down: a bitmap 17 high has half height 8 and descent
      // 1, and one 15 high has 7 and 0.
      iconDescent_[i] = iconHalfHeight_[i] / 8;
    }
  }
};

// One parsed --anchor argument. LayOut makes a ToolAnchor of it and inserts that at start and
// length in the document's locations.
struct AnchorOption {
  int32_t start;
  int32_t length;
  ToolAnchor::Kind kind;
};

// The parsed command line; the initial values are the defaults for options that are not given.
struct LayoutOptions {
  std::vector<std::string> catalogs;
  std::string entityRc;
  int width = 600;
  int dpi = 96;
  bool realFonts = false;
  bool paint = false;
  // Zero means no slices are printed. The option itself accepts 1 and up, so zero cannot be asked
  // for.
  int split = 0;
  int displayOptions = 0;
  std::vector<AnchorOption> anchors;
  std::string navigator;
  // Used only together with a navigator; without one it is read and then has no effect.
  std::string expand;
  const char* document = nullptr;
  // Stays null when no sheet is given, which is accepted only with a navigator.
  const char* sheet = nullptr;
};

// Splits POS,LEN,KIND at the first two commas. In "12,5,link" they are at 2 and 4, so the length
// is the one character from 3 and the kind starts at 5.
bool ReadAnchor(const std::string& text, AnchorOption& out) {
  size_t first = text.find(',');
  // Without a first comma this takes npos as well, so the one test below covers either comma being
  // absent.
  size_t second = first == std::string::npos ? first : text.find(',', first + 1);
  if (second == std::string::npos) return false;
  int start = 0;
  int length = 0;
  if (!ReadNumber(text.substr(0, first).c_str(), 0, 0xFFFFFF, start) ||
      !ReadNumber(text.substr(first + 1, second - first - 1).c_str(), 0, 0xFFFFFF, length)) {
    return false;
  }
  // Everything after the second comma is the kind, so a further comma makes it an unknown word and
  // the anchor is refused.
  std::string kind = text.substr(second + 1);
  if (kind == "note") {
    out.kind = ToolAnchor::kNote;
  } else if (kind == "link") {
    out.kind = ToolAnchor::kLink;
  } else if (kind == "bookmark") {
    out.kind = ToolAnchor::kBookmark;
  } else {
    return false;
  }
  out.start = start;
  out.length = length;
  return true;
}

bool ReadLayoutOptions(int argc, char** argv, LayoutOptions& options) {
  // The handlers write straight into options through references, so after a failed read it may be
  // partly filled.
  const ToolOption table[] = {
      CatalogOption(options.catalogs),
      EntityRcOption(options.entityRc),
      {"--width", true,
       [&](const char* value) { return ReadNumber(value, 1, 32767, options.width); }},
      {"--dpi", true, [&](const char* value) { return ReadNumber(value, 1, 9600, options.dpi); }},
      FlagOption("--real-fonts", options.realFonts),
      FlagOption("--paint", options.paint),
      TextOption("--navigator", options.navigator),
      TextOption("--expand", options.expand),
      {"--split", true, [&](const char* value) { return ReadNumber(value, 1, 1 << 24, options.split); }},
      {"--options", true,
       [&](const char* value) { return ReadNumber(value, 0, 0xFFFF, options.displayOptions); }},
      {"--anchor", true,
       [&](const char* value) {
         // Parsed into a local first, so a malformed anchor never reaches the list. The list keeps
         // command-line order, which is also the order of insertion.
         AnchorOption anchor{};
         if (!ReadAnchor(value, anchor)) return false;
         options.anchors.push_back(anchor);
         return true;
       }},
  };
  // The first operand is the document and the second the sheet. Anything shaped like an option is
  // refused here, so a mistyped option is not taken for a file name.
  auto operand = [&](const char* arg) {
    return !OptionShaped(arg) && FillNextSlot(arg, {&options.document, &options.sheet});
  };
  // The document is required in both forms of the command; the sheet may be left out only when a
  // navigator is named.
  return ReadToolArguments(argc, argv, table, operand) && options.document &&
         (options.sheet || !options.navigator.empty());
}

// typeid on the reference gives the item's actual class, not DisplayItem. If demangling fails, the
// mangled name is printed instead.
std::string ClassName(DisplayItem& item) {
  const char* mangled = typeid(item).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  // __cxa_demangle allocates its result with malloc, so it is freed here once name holds a copy;
  // freeing null does nothing.
  std::free(demangled);
  if (name.rfind("vm::", 0) == 0) name.erase(0, 4);
  return name;
}

// Declared ahead because PrintLines calls PrintItem before its definition, and PrintRow and
// PrintMathRows call each other.
void PrintItem(DisplayItem& item, int x);
void PrintMathRows(DisplayItem& item, const std::string& indent);

// Prints the lines of a table cell, for both kinds of table. x, top and available describe the
// cell's area in the table's coordinates; indent goes before each printed line.
void PrintLines(LineBox* first, int x, int top, int available, const char* indent) {
  for (LineBox* line = first; line; line = line->Next()) {
    int left = x + line->LeftIndent();
    // PlacedX gets the room left between the indents: with available 100 and indents of 20 and 5,
    // that is 75, starting at x + 20.
    int at = line->PlacedX(left, available - line->LeftIndent() - line->RightIndent());
    std::printf("%sline top %d ascent %d descent %d width %d x %d pos %d-%d\n", indent, top, line->Ascent(),
                line->Descent(), line->Width(), at, line->StartPos(), line->EndPos());
    for (DisplayItem* item = line->FirstItem(); item; item = item->Next()) {
      std::printf("%s", indent);
      // Only the item's own line is printed here, so a formula or table inside a cell shows
      // neither its rows nor its grid.
      PrintItem(*item, at);
      at += item->Width();
    }
    top += line->Height();
  }
}

void PrintCalsTable(CalsTableItem& table) {
  std::printf("  table width %d height %d min %d max %d page-wide %d\n", table.Width(),
              table.Ascent() + table.Descent(), table.MinWidth(), table.MaxWidth(), table.PageWide() ? 1 : 0);
  // Each grid prints its own column and row edges, followed by its cells; the cell rectangles come
  // from the table item, which needs the grid to work them out.
  for (const CalsGridLayout& grid : table.Grids()) {
    std::printf("   grid top %d width %d height %d min %d max %d right", grid.top, grid.width, grid.height,
                grid.minWidth, grid.maxWidth);
    for (int edge : grid.right) std::printf(" %d", edge);
    std::printf(" bottom");
    for (int edge : grid.bottom) std::printf(" %d", edge);
    std::printf("\n");
    for (const auto& block : grid.blocks) {
      CalsCell* cell = block->Cell();
      CalsCellRect rect = table.RectOf(grid, cell);
      std::printf("    cell %d,%d spans %d %d flags 0x%02x rect %d %d %d %d min %d max %d height %d\n", cell->column,
                  cell->row, cell->extraColumns, cell->extraRows, cell->flags, rect.left, rect.top, rect.right,
                  rect.bottom, block->MinWidth(), block->MaxWidth(), block->Height());
      // The lines start at the block's content top, computed from the cell's full height, and not
      // simply at the top of the rectangle.
      PrintLines(block->FirstLine(), rect.left, rect.top + block->ContentTop(rect.bottom - rect.top),
                 rect.right - rect.left, "     ");
    }
  }
}

// The slices a page of the height cuts a fresh item of the same box into.
void PrintSlices(CalsTableBox* box, int pageHeight) {
  NodeList slices;
  (new CalsTableItem(box))->SplitToWidth(pageHeight, pageHeight, slices);
  for (auto* node = slices.First(); node; node = node->Next()) {
    // The cast is unchecked: it relies on the split putting nothing but CalsSliceItem nodes into
    // the list.
    auto* slice = static_cast<CalsSliceItem*>(node);
    std::printf("  slice head %d-%d body %d-%d foot %d-%d ascent %d descent %d\n", slice->Head().first,
                slice->Head().last, slice->Body().first, slice->Body().last, slice->Foot().first,
                slice->Foot().last, slice->Ascent(), slice->Descent());
  }
}

void PrintStyleTable(StyleTableItem& table) {
  std::printf("  table width %d height %d min %d max %d columns %d rows %d edges", table.Width(),
              table.Ascent() + table.Descent(), table.MinWidth(), table.MaxWidth(), table.Columns(), table.Rows());
  for (int edge : table.ColumnEdges()) std::printf(" %d", edge);
  std::printf(" tops");
  for (int top : table.RowTops()) std::printf(" %d", top);
  std::printf("\n");
  for (const auto& cell : table.Cells()) {
    const StyleTableCell* c = cell->Cell();
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    table.RectOf(*cell, &left, &top, &right, &bottom);
    std::printf("    cell %d,%d spans %d %d border %d rect %d %d %d %d min %d natural %d\n", c->column, c->row,
                c->extraColumns, c->extraRows, c->border, left, top, right, bottom, cell->MinWidth(),
                cell->NaturalWidth());
    // Unlike the CALS cells, these lines start at the top of the rectangle and are placed in the
    // cell's content width rather than the rectangle's width.
    PrintLines(cell->FirstLine(), left, top, cell->ContentWidth(), "     ");
  }
}

void PrintStyleSlices(StyleTableBox* box, int pageHeight) {
  NodeList slices;
  // Slices are cut from an item made for this purpose, so the one in the line being printed is not
  // split.
  auto* table = new StyleTableItem(box);
  table->FitWidth(table->Width());
  table->SplitToWidth(pageHeight, pageHeight, slices);
  for (auto* node = slices.First(); node; node = node->Next()) {
    auto* slice = static_cast<StyleTableRowItem*>(node);
    std::printf("  slice rows %d-%d ascent %d descent %d%s\n", slice->First(), slice->Last(), slice->Ascent(),
                slice->Descent(), slice->IsLastSlice() ? " last" : "");
  }
}

// The text an item of generated text or of a number holds.
std::optional<std::string> ItemText(DisplayItem& item) {
  if (auto* text = dynamic_cast<TextItem*>(&item)) return text->Text();
  if (auto* page = dynamic_cast<PageNumberItem*>(&item)) return page->Text();
  if (auto* number = dynamic_cast<StringItem*>(&item)) return number->Text();
  // No value differs from an empty string: PrintItem then leaves the text out, while an empty text
  // is still printed in its quoted form.
  return std::nullopt;
}

// Prints one item on one line. The caller writes any extra indent first and passes x, which it
// keeps by adding up the widths of the items before.
void PrintItem(DisplayItem& item, int x) {
  std::printf("  %s %d %d x %d width %d ascent %d descent %d shift %d break %d gen %d", ClassName(item).c_str(),
              item.StartPos(), item.Length(), x, item.Width(), item.Ascent(), item.Descent(), item.BaselineShift(),
              item.CanBreakAfter(), item.IsGenerated());
  if (dynamic_cast<WordItem*>(&item)) {
    // A word's characters are fetched by document position. The buffer is sized by Length but
    // filled from StartPos to EndPos, so the two must agree.
    std::string text(static_cast<size_t>(item.Length()), ' ');
    CopyLayoutText(item.StartPos(), item.EndPos(), text.data());
    std::printf(" %s", RecordingDevice::QuoteText(text.data(), static_cast<int>(text.size())).c_str());
  } else if (dynamic_cast<TabItem*>(&item)) {
    std::printf(" %s", RecordingDevice::QuoteText("\t", 1).c_str());
  } else if (std::optional<std::string> text = ItemText(item)) {
    std::printf(" %s", RecordingDevice::QuoteText(text->data(), static_cast<int>(text->size())).c_str());
  }
  std::printf("\n");
}

// A math item's rows by role, each with its measures and its items from the row's left edge.
void PrintRow(const char* role, MathRow* row, const std::string& indent) {
  // Callers pass optional rows without testing them; an absent one prints nothing.
  if (!row) return;
  std::printf("%s  row %s ascent %d descent %d width %d\n", indent.c_str(), role, row->Ascent(), row->Descent(),
              row->Width());
  int x = 0;
  for (DisplayItem* item = row->FirstItem(); item; item = item->Next()) {
    std::printf("%s  ", indent.c_str());
    PrintItem(*item, x);
    // Formulas nest, so each item's own rows follow it, two blanks deeper per level.
    PrintMathRows(*item, indent + "  ");
    x += item->Width();
  }
}

// Does nothing for an item that is not a fraction, script or radical, so callers can pass any
// item. A fraction's two rows are always printed, while a script's rows and a radical's index may
// be absent.
void PrintMathRows(DisplayItem& item, const std::string& indent) {
  if (auto* fraction = dynamic_cast<MathFractionItem*>(&item)) {
    std::printf("%s  lead %d\n", indent.c_str(), fraction->Lead());
    PrintRow("numerator", &fraction->NumeratorRow(), indent);
    PrintRow("denominator", &fraction->DenominatorRow(), indent);
  } else if (auto* script = dynamic_cast<MathScriptItem*>(&item)) {
    // The base is a single item, not a row, so it is printed at x 0 and its own rows follow,
    // indented.
    if (DisplayItem* base = script->Base()) {
      std::printf("%s  base", indent.c_str());
      PrintItem(*base, 0);
      PrintMathRows(*base, indent + "  ");
    }
    PrintRow("above", script->AboveRow(), indent);
    PrintRow("superior", script->SuperiorRow(), indent);
    PrintRow("inferior", script->InferiorRow(), indent);
    PrintRow("below", script->BelowRow(), indent);
  } else if (auto* radical = dynamic_cast<MathRadicalItem*>(&item)) {
    PrintRow("index", radical->IndexRow(), indent);
    PrintRow("content", &radical->ContentRow(), indent);
  }
}

// Inserts the anchors, formats, prints, and then takes everything down in reverse. Answers 0, 3
// when the navigator expansion fails, or 1 when the output cannot be written.
int LayOut(const DocumentWithSheet& loaded, Navigator* navigator, const LayoutOptions& options) {
  SgmlDoc* document = loaded.document.Get();
  // Owns the anchors, while the document's locations are given plain pointers. They must therefore
  // live until the Remove calls at the end.
  std::vector<std::unique_ptr<ToolAnchor>> anchors;
  for (const AnchorOption& option : options.anchors) {
    anchors.push_back(std::make_unique<ToolAnchor>(option.kind));
    document->Locations().Insert(anchors.back().get(), option.start, option.length);
  }
  // The navigator display is not given the display options, so --options changes nothing there.
  DocDisplay* display =
      navigator ? new NavDisplay(document, loaded.sheet, navigator)
                : new DocDisplay(document, loaded.sheet, static_cast<uint32_t>(options.displayOptions));
  RecordingDevice device(options.dpi, options.dpi, options.width, 32767);
  std::printf("layout width %d dpi %d fonts %s\n", options.width, options.dpi, options.realFonts ? "real" : "fixed");
  int result = 0;
  {
    // The view and the layout document are set before Reformat and stay set while lines are built,
    // printed and painted. Both end with this block, before the display is released.
    ScopedCurrentView current(nullptr, &device);
    ScopedLayoutDocument text(document);
    display->Reformat();
    // A failed expansion only sets the status; the entries and lines are still printed.
    if (navigator && !ApplyNavExpansion(display, document, options.expand)) result = 3;
    for (LayoutBox* box = navigator ? display->FirstBox() : nullptr; box; box = box->Next())
      if (auto* entry = dynamic_cast<NavEntryBox*>(box)) {
        std::string line = DescribeNavEntry(*entry, static_cast<int32_t>(document->TextLength()));
        std::printf("entry %s\n", line.c_str());
      }
    NodeList lines;
    int index = 0;
    int top = 0;
    // The loop has no step of its own: BuildBlockLines fills the list with the block's lines and
    // answers the block to go on with.
    for (LayoutBox* block = display->FirstBox(); block;) {
      LineBox* first = nullptr;
      LayoutBox* next = BuildBlockLines(block, options.width, document, lines);
      for (auto* node = lines.First(); node; node = node->Next()) {
        auto* line = static_cast<LineBox*>(node);
        // Remembered so that the first line of each block can be marked "block"; a block without
        // lines prints nothing.
        if (!first) first = line;
        int left = line->LeftIndent();
        // The window width less both indents: width 600 with indents 20 and 10 leaves 570.
        int available = options.width - left - line->RightIndent();
        int x = line->PlacedX(left, available);
        std::printf("line %d top %d ascent %d descent %d width %d indents %d %d align %d x %d pos %d-%d%s\n", index,
                    top, line->Ascent(), line->Descent(), line->Width(), left, line->RightIndent(),
                    line->Alignment(), x, line->StartPos(), line->EndPos(), line == first ? " block" : "");
        for (DisplayItem* item = line->FirstItem(); item; item = item->Next()) {
          PrintItem(*item, x);
          PrintMathRows(*item, "");
          if (auto* table = dynamic_cast<CalsTableItem*>(item)) {
            PrintCalsTable(*table);
            if (options.split > 0) PrintSlices(static_cast<CalsTableBox*>(table->Box()), options.split);
          } else if (auto* styled = dynamic_cast<StyleTableItem*>(item)) {
            PrintStyleTable(*styled);
            if (options.split > 0) PrintStyleSlices(static_cast<StyleTableBox*>(styled->Box()), options.split);
          }
          x += item->Width();
        }
        if (options.paint) {
          // Clearing the log first means that the calls printed below belong to this line alone.
          device.ClearLogs();
          line->Paint(left, top, available);
          for (const std::string& call : device.Log()) std::printf("  | %s\n", call.c_str());
        }
        // top and index are not reset between blocks, so both run through the whole display.
        top += line->Height();
        ++index;
      }
      // The lines live only until here, so no pointer to a line or its items may be kept for the
      // next block.
      lines.DeleteAll();
      block = next;
    }
  }
  display->Release();
  // Must come before the vector goes out of scope, or the locations would keep pointers to
  // destroyed anchors.
  for (auto& anchor : anchors) document->Locations().Remove(anchor.get());
  // Output is buffered, so a failed write may only show when flushed. This status takes precedence
  // over a failed expansion.
  if (std::fflush(stdout) != 0) return 1;
  return result;
}

}  // namespace

// Answers 2 for bad usage and 3 when an input cannot be loaded; otherwise the status is LayOut's.
int RunLayoutCommand(int argc, char** argv) {
  LayoutOptions options;
  if (!ReadLayoutOptions(argc, argv, options)) {
    std::fputs(
        "usage: vmtool layout [--catalog FILE]... [--entityrc FILE] [--width W] [--dpi D]\n"
        "                     [--real-fonts] [--anchor POS,LEN,KIND]... [--options N] [--paint]\n"
        "                     [--split H] DOC SSH\n"
        "       vmtool layout [options as above] --navigator NAV [--expand all|none|ID] DOC [SSH]\n"
        "       DOC: a document, or a compiled one (vmtool compile)\n",
        stderr);
    return 2;
  }
  // Before start-up builds the family list from the fonts it finds.
  gdi::UseFixedMetricFonts(!options.realFonts);
  gdi::SetScreenResolution(options.dpi, options.dpi);
  LibraryInit();
  int result = 0;
  {
    // The context needs the started library, and the inner block ends so that it and the loaded
    // document are gone before LibraryFini.
    LayoutContext context;
    context.UseHomeResolvers(options.catalogs, options.entityRc);
    DocumentWithSheet loaded;
    Navigator* navigator = nullptr;
    bool ready = LoadDocumentWithSheet(context, options.document, options.sheet, loaded);
    // The navigator is read only after the document has loaded; a failure of either gives the same
    // status.
    if (ready && !options.navigator.empty()) {
      navigator = LoadNavigatorFile(context, options.navigator.c_str());
      ready = navigator != nullptr;
    }
    result = ready ? LayOut(loaded, navigator, options) : 3;
  }
  LibraryFini();
  return result;
}

}  // namespace vmtool
