// The CALS table builder.
#include "layout/CalsTableBuilder.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/StrRoutines.h"
#include "layout/BlankBox.h"
#include "layout/BoxFactory.h"
#include "layout/CalsTableBox.h"
#include "layout/Formatter.h"
#include "sgml/model/ElemNode.h"

namespace vm {

namespace {

// Inherited flag byte: bits 0-2 alignment, bits 3-4 vertical alignment, row and column rules.
constexpr uint8_t kFlagAlignMask = 0x07;
// The two bits are used one at a time; both clear means neither middle nor bottom, which is how
// CellFlags reads it.
constexpr uint8_t kFlagValignMask = 0x18;
constexpr uint8_t kFlagMiddle = 0x08;
constexpr uint8_t kFlagBottom = 0x10;
constexpr uint8_t kFlagRowRule = 0x20;
constexpr uint8_t kFlagColumnRule = 0x40;
// The flags a table starts from when no attribute says otherwise: row and column rules on, no
// alignment code, no vertical alignment bit.
constexpr uint8_t kFlagsBottomEntry = kFlagRowRule | kFlagColumnRule;

// Frame byte.
constexpr uint8_t kFrameLeft = 0x10;
constexpr uint8_t kFrameRight = 0x20;
constexpr uint8_t kFrameTop = 0x40;
constexpr uint8_t kFrameBottom = 0x80;
constexpr uint8_t kFrameAll = 0xF0;

// The reference width proportional columns share on paper, in tenths of a point.
constexpr int32_t kReferenceWidth = 37330;

// A null element answers false, so the sibling loops need no end test of their own. Type names are
// compared with case, while the attribute values further down are compared without it.
bool IsType(const ElemNode* element, const char* name) {
  return element && std::strcmp(element->TypeNameText(), name) == 0;
}

// An ENTRYTBL is placed like a plain ENTRY: it takes one cell, and its whole content is formatted
// into that cell.
bool IsEntry(const ElemNode* element) { return IsType(element, "ENTRY") || IsType(element, "ENTRYTBL"); }

// A decimal attribute value: none, a sign or anything unreadable gives 0; held below a limit.
int64_t ReadCount(const char* text, int64_t limit) {
  if (!text) return 0;
  while (*text == ' ') ++text;
  // A sign is not a digit, so "-3" and "+3" both read as 0. Digits followed by other text still
  // count: "3x" is 3.
  if (!std::isdigit(static_cast<unsigned char>(*text))) return 0;
  int64_t value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    // Testing after every digit keeps the value at or below the limit before the next
    // multiplication, so a long run of digits cannot overflow.
    if (value > limit) return limit;
  }
  return value;
}

uint8_t FrameOf(const char* frame) {
  if (!frame || StrCmpI(frame, "ALL") == 0) return kFrameAll;
  if (StrCmpI(frame, "TOP") == 0) return kFrameTop;
  if (StrCmpI(frame, "BOTTOM") == 0) return kFrameBottom;
  if (StrCmpI(frame, "TOPBOT") == 0) return kFrameTop | kFrameBottom;
  if (StrCmpI(frame, "SIDES") == 0) return kFrameLeft | kFrameRight;
  if (StrCmpI(frame, "NONE") == 0) return 0;
  // Any other value is read as the absent one.
  return kFrameAll;
}

// The code is the name's place in the list plus one: LEFT 1, RIGHT 2, CENTER 3, JUSTIFY 4, CHAR 5,
// and 0 for an unknown name. CellFlags switches on these numbers, so the order must not change,
// and kFlagAlignMask leaves room for codes up to 7.
uint8_t AlignCode(const char* align) {
  static const char* const kNames[] = {"LEFT", "RIGHT", "CENTER", "JUSTIFY", "CHAR"};
  for (uint8_t i = 0; i < 5; ++i)
    if (StrCmpI(align, kNames[i]) == 0) return static_cast<uint8_t>(i + 1);
  return 0;
}

// The defaults one column gives its cells. The struct keeps the pointers GetAttr answered and
// frees nothing; a null one leaves the inherited flag as it is.
struct ColSpec {
  const char* name = nullptr;
  const char* colsep = nullptr;
  const char* rowsep = nullptr;
  const char* align = nullptr;
};

// A named run of columns with defaults of its own. An entry placed through it takes these defaults
// in place of those of the columns it covers.
struct SpanSpec {
  const char* name = nullptr;  // none when a column name was not found: never matched
  const char* colsep = nullptr;
  const char* rowsep = nullptr;
  const char* align = nullptr;
  int32_t first = 0;
  int32_t last = 0;
};

// What the rows of one grid are placed by. ReadSpecs sizes `columns` to the grid's column count,
// so any index FindColumn finds is a valid column of that grid.
struct GridSpecs {
  std::vector<ColSpec> columns;
  std::vector<SpanSpec> spans;

  // The first column of a repeated name wins. A missing or unknown name gives -1, which callers
  // take as "not placed by name".
  int32_t FindColumn(const char* name) const {
    if (!name) return -1;
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].name && StrCmpI(columns[i].name, name) == 0) return static_cast<int32_t>(i);
    return -1;
  }
  // The answer points into `spans`, so the list must not grow while it is held; ReadSpecs fills it
  // before any row is built.
  const SpanSpec* FindSpan(const char* name) const {
    if (!name) return nullptr;
    for (const SpanSpec& span : spans)
      if (span.name && StrCmpI(span.name, name) == 0) return &span;
    return nullptr;
  }
};

// Walks the table from groups down to entries. The inherited attributes live on a stack: each
// level pushes the top changed by its own attributes and pops it when done, so a cell's flags are
// the top at the moment it is made. The frame must be set before BuildGroups, since CellFlags
// reads it for every cell.
class CalsTableBuilder {
 public:
  CalsTableBuilder(Formatter& formatter, CalsTableBox* box) : formatter_(formatter), box_(box) {
    flags_.push_back(kFlagsBottomEntry);
  }

  void SetFrame(uint8_t frame) { frame_ = frame; }

  // Null arguments inherit. "0" turns a rule off and any other value turns it on. From 0x60,
  // COLSEP "0" with ALIGN "CENTER" gives 0x20 and then 0x23. An unknown ALIGN sets the code to 0
  // rather than keeping the inherited one.
  void PushFlags(const char* colsep, const char* rowsep, const char* align, const char* valign) {
    uint8_t flags = flags_.back();
    if (colsep) flags = std::strcmp(colsep, "0") == 0 ? flags & ~kFlagColumnRule : flags | kFlagColumnRule;
    if (rowsep) flags = std::strcmp(rowsep, "0") == 0 ? flags & ~kFlagRowRule : flags | kFlagRowRule;
    if (align) flags = static_cast<uint8_t>((flags & ~kFlagAlignMask) | AlignCode(align));
    if (valign) {
      // Both bits are cleared first, so a value such as TOP undoes an inherited MIDDLE or BOTTOM,
      // and the two are not set together.
      flags &= ~kFlagValignMask;
      if (StrCmpI(valign, "MIDDLE") == 0) flags |= kFlagMiddle;
      if (StrCmpI(valign, "BOTTOM") == 0) flags |= kFlagBottom;
    }
    flags_.push_back(flags);
  }
  void PopFlags() {
    // The first element stays whatever happens, as PushFlags and CellFlags read the top without a
    // test.
    if (flags_.size() > 1) flags_.pop_back();
  }

  // Each consecutive TGROUP from the first; the rules of the frame on the outer cells.
  void BuildGroups(ElemNode* first) {
    for (ElemNode* group = first; IsType(group, "TGROUP"); group = group->NextSibling()) BuildGroup(group);
    // The outer rules wait until all groups are built, because only then are the last grid and its
    // row count known. They replace what ROWSEP gave: with FRAME "SIDES" the cells of the last row
    // lose their bottom rule.
    CalsGrid* firstGrid = box_->FirstGrid();
    if (!firstGrid) return;
    CalsGrid* lastGrid = firstGrid;
    while (lastGrid->Next()) lastGrid = lastGrid->Next();
    for (CalsCell* cell = firstGrid->FirstCell(); cell; cell = cell->Next())
      if (cell->row == 0) SetBit(cell->flags, CalsCell::kTopRule, frame_ & kFrameTop);
    for (CalsCell* cell = lastGrid->FirstCell(); cell; cell = cell->Next())
      if (cell->LastRow() >= lastGrid->rows - 1) SetBit(cell->flags, CalsCell::kBottomRule, frame_ & kFrameBottom);
  }

 private:
  static void SetBit(uint8_t& flags, uint8_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

  void BuildGroup(ElemNode* group) {
    // An empty group is passed over before it is counted, so it uses up no index.
    if (!group->FirstChild()) return;
    int32_t index = box_->GroupCount();
    box_->CountGroup();
    if (formatter_.EnterElement(group)) {
      // The limit bounds the per-column arrays that are allocated from this number.
      columns_ = static_cast<int32_t>(ReadCount(group->GetAttr("COLS"), 1 << 20));
      // COLS missing, zero or unreadable: the leading COLSPECs are counted instead. If there are
      // none either, the group gets no grid.
      if (columns_ == 0)
        for (ElemNode* c = group->FirstChild(); IsType(c, "COLSPEC"); c = c->NextSibling()) ++columns_;
      if (columns_ > 0) BuildGroupGrid(group, index);
    }
    // Called whatever EnterElement answered, so the two stay paired; sections and rows do the
    // same.
    formatter_.LeaveElement(group);
  }

  void BuildGroupGrid(ElemNode* group, int32_t index) {
    PushFlags(group->GetAttr("COLSEP"), group->GetAttr("ROWSEP"), group->GetAttr("ALIGN"), nullptr);
    auto* grid = new CalsGrid(columns_);
    GridSpecs specs;
    ElemNode* child = ReadSpecs(group->FirstChild(), *grid, specs);
    if (IsType(child, "THEAD")) {
      BuildSection(child, CalsCell::kHead, grid, specs, index);
      child = child->NextSibling();
    }
    // The grid joins the box only after the head is built. A THEAD with its own COLSPECs appends
    // its own grid inside BuildSection, and that grid must stand before the group's.
    box_->AppendGrid(grid);
    if (IsType(child, "TBODY")) {
      BuildSection(child, CalsCell::kBody, grid, specs, index);
    } else if (IsType(child, "TFOOT")) {
      // A foot written before the body still comes after it.
      ElemNode* body = child->NextSibling();
      // Rows are numbered in the order they are built, so building the body first gives the foot
      // the higher row numbers.
      if (IsType(body, "TBODY")) BuildSection(body, CalsCell::kBody, grid, specs, index);
      BuildSection(child, CalsCell::kFoot, grid, specs, index);
    }
    PopFlags();
  }

  // Reads the leading COLSPECs (at most one per column) and the SPANSPECs after them; answers
  // the first child after them.
  ElemNode* ReadSpecs(ElemNode* child, CalsGrid& grid, GridSpecs& specs) {
    // Every column gets an entry, even without a COLSPEC, so later code can index by column
    // without a test.
    specs.columns.assign(static_cast<size_t>(grid.columns), ColSpec{});
    int32_t fixed = 0;
    int32_t stars = 0;
    int32_t column = 0;
    for (; IsType(child, "COLSPEC"); child = child->NextSibling()) {
      // Surplus COLSPECs are stepped over rather than ending the loop; otherwise the SPANSPECs
      // behind them would not be reached.
      if (column >= grid.columns) continue;
      ColSpec& spec = specs.columns[static_cast<size_t>(column)];
      spec.name = child->GetAttr("COLNAME");
      spec.colsep = child->GetAttr("COLSEP");
      spec.rowsep = child->GetAttr("ROWSEP");
      spec.align = child->GetAttr("ALIGN");
      int32_t f = 0;
      int32_t p = 0;
      ParseColWidth(child->GetAttr("COLWIDTH"), &f, &p);
      fixed = Add(fixed, f);
      stars = Add(stars, p);
      // The sums run through the column, so the share of any run of columns is one subtraction.
      grid.cumulativeFixed[static_cast<size_t>(column)] = fixed;
      grid.cumulativeStars[static_cast<size_t>(column)] = stars;
      ++column;
    }
    for (; column < grid.columns; ++column) {
      // A column without a COLSPEC is one star.
      stars = Add(stars, 10);
      grid.cumulativeFixed[static_cast<size_t>(column)] = fixed;
      grid.cumulativeStars[static_cast<size_t>(column)] = stars;
    }
    int32_t totalFixed = grid.TotalFixed();
    int32_t totalStars = grid.TotalStars();
    // Nominal right edges in whole points: the fixed part, plus a share by stars of what the fixed
    // columns leave of the reference width. For "1*" and "2*" the running stars are 10 and 30,
    // giving 10 * 37330 / 300 = 1244 and 30 * 37330 / 300 = 3733. For "1in" and "*" the edges are
    // 72 and 72 + 3661 = 3733.
    for (size_t c = 0; c < static_cast<size_t>(grid.columns); ++c) {
      int64_t right = grid.cumulativeFixed[c] / 10;
      if (totalStars > 0 && totalFixed < kReferenceWidth)
        right += int64_t{grid.cumulativeStars[c]} * (kReferenceWidth - totalFixed) / (int64_t{totalStars} * 10);
      grid.nominalRight[c] = static_cast<int32_t>(right);
    }
    for (; IsType(child, "SPANSPEC"); child = child->NextSibling()) {
      SpanSpec span;
      span.colsep = child->GetAttr("COLSEP");
      span.rowsep = child->GetAttr("ROWSEP");
      span.align = child->GetAttr("ALIGN");
      // The names can be looked up here because all COLSPECs were read before the first SPANSPEC.
      span.first = specs.FindColumn(child->GetAttr("NAMEST"));
      span.last = specs.FindColumn(child->GetAttr("NAMEEND"));
      if (span.first >= 0 && span.last >= 0) span.name = child->GetAttr("SPANNAME");
      specs.spans.push_back(span);
    }
    return child;
  }

  // Adds in 64 bits and holds the sum at INT32_MAX / 16, so a row of huge widths levels off
  // instead of overflowing.
  static int32_t Add(int32_t a, int32_t b) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{a} + b, INT32_MAX / 16));
  }

  void BuildSection(ElemNode* section, uint8_t kind, CalsGrid* groupGrid, const GridSpecs& groupSpecs,
                    int32_t index) {
    if (!section->FirstChild()) return;
    if (formatter_.EnterElement(section)) {
      PushFlags(nullptr, nullptr, nullptr, section->GetAttr("VALIGN"));
      CalsGrid* grid = groupGrid;
      const GridSpecs* specs = &groupSpecs;
      GridSpecs ownSpecs;
      ElemNode* child = section->FirstChild();
      if (IsType(child, "COLSPEC")) {
        // A section with COLSPECs of its own is a grid of its own.
        grid = new CalsGrid(columns_);
        child = ReadSpecs(child, *grid, ownSpecs);
        // The group's specs are replaced, not added to: neither its column names nor its SPANSPECs
        // are known in this section.
        specs = &ownSpecs;
        box_->AppendGrid(grid);
      }
      BuildRows(child, *grid, *specs, kind, index);
      PopFlags();
    }
    formatter_.LeaveElement(section);
  }

  void BuildRows(ElemNode* child, CalsGrid& grid, const GridSpecs& specs, uint8_t kind, int32_t index) {
    // Per column, the rows still covered by an entry from above.
    std::vector<int64_t> covered(static_cast<size_t>(grid.columns), 0);
    auto cover = [&](int32_t column, int64_t rows) { covered[static_cast<size_t>(column)] += rows; };
    for (; child; child = child->NextSibling()) {
      if (!IsType(child, "ROW")) continue;
      if (formatter_.EnterElement(child)) {
        PushFlags(nullptr, child->GetAttr("ROWSEP"), nullptr, child->GetAttr("VALIGN"));
        int32_t last = -1;
        for (ElemNode* entry = child->FirstChild(); entry; entry = entry->NextSibling()) {
          if (!IsEntry(entry)) continue;
          last = BuildEntry(entry, grid, specs, kind, index, last, covered);
        }
        // Columns right of the last entry are filled with empty cells, so that their rules are
        // still drawn; columns covered from above already have a cell.
        for (int32_t c = last + 1; c < grid.columns; ++c) {
          if (covered[static_cast<size_t>(c)] != 0) continue;
          AddEmptyCell(grid, specs, c, static_cast<int32_t>(child->End()), kind, index);
          cover(c, 1);
        }
        PopFlags();
        // Raised only after the row's cells are made: until then grid.rows is the current row's
        // index, which BuildEntry, AddEmptyCell and LastCellOfRow rely on.
        ++grid.rows;
        // One row of each cover is used up. An entry with MOREROWS 2 sets 3, which becomes 2, 1
        // and 0 after its three rows; the column is free again in the fourth.
        for (int64_t& rows : covered) rows = std::max<int64_t>(0, rows - 1);
      }
      formatter_.LeaveElement(child);
    }
    bool pastEnd = std::any_of(covered.begin(), covered.end(), [](int64_t rows) { return rows > 0; });
    if (!pastEnd) return;
    // A cell that reaches past the section's last row is cut to it. With 5 rows in the grid, a
    // cell in row 3 with 4 extra rows keeps 1.
    for (CalsCell* cell = grid.FirstCell(); cell; cell = cell->Next())
      if (cell->LastRow() > grid.rows - 1) cell->extraRows = std::max(0, grid.rows - 1 - cell->row);
  }

  // Places one entry of the current row after the column `last`; answers its last column.
  int32_t BuildEntry(ElemNode* entry, CalsGrid& grid, const GridSpecs& specs, uint8_t kind, int32_t index,
                     int32_t last, std::vector<int64_t>& covered) {
    int32_t first = -1;
    int32_t end = -1;
    const SpanSpec* span = nullptr;
    // NAMEST goes before SPANNAME, and SPANNAME before COLNAME. The first one present decides
    // alone: if its name is unknown, the entry falls to the next free column and the others are
    // not tried.
    if (const char* start = entry->GetAttr("NAMEST")) {
      first = specs.FindColumn(start);
      if (first >= 0) end = specs.FindColumn(entry->GetAttr("NAMEEND"));
    } else if (const char* name = entry->GetAttr("SPANNAME")) {
      span = specs.FindSpan(name);
      if (span) {
        first = span->first;
        end = span->last;
      }
    } else {
      first = specs.FindColumn(entry->GetAttr("COLNAME"));
    }
    if (first < 0) {
      // With column 0 covered from above and nothing placed yet, the first unnamed entry lands in
      // column 1.
      for (int32_t c = last + 1; c < grid.columns; ++c) {
        if (covered[static_cast<size_t>(c)] == 0) {
          first = c;
          break;
        }
      }
      // No free column is left in the row: the entry's text joins the row's last cell rather
      // than being drawn over it, and it covers nothing.
      if (first < 0) {
        AddSurplusEntry(entry, grid);
        return last;
      }
    }
    // An end left of the start spans nothing more.
    int32_t extraColumns = end > first ? end - first : 0;
    // The limit leaves room for the entry's own row, and the counts are 64 bits wide because
    // covers may add up.
    int32_t extraRows = static_cast<int32_t>(ReadCount(entry->GetAttr("MOREROWS"), INT32_MAX - 1));
    for (int32_t c = first; c <= first + extraColumns; ++c) covered[static_cast<size_t>(c)] += int64_t{extraRows} + 1;
    int32_t position = static_cast<int32_t>(entry->Start());
    // A named entry may skip columns. With the last entry in column 0 and this one in column 3,
    // columns 1 and 2 get empty cells unless they are covered from above.
    for (int32_t c = last + 1; c < first; ++c) {
      if (covered[static_cast<size_t>(c)] != 0) continue;
      AddEmptyCell(grid, specs, c, position, kind, index);
      covered[static_cast<size_t>(c)] += 1;
    }
    int32_t lastColumn = first + extraColumns;
    if (span) {
      PushFlags(span->colsep, span->rowsep, span->align, nullptr);
    } else {
      const ColSpec& startSpec = specs.columns[static_cast<size_t>(first)];
      // The column rule is drawn at the right edge, so COLSEP comes from the last column spanned;
      // ROWSEP and ALIGN come from the first.
      PushFlags(specs.columns[static_cast<size_t>(lastColumn)].colsep, startSpec.rowsep, startSpec.align, nullptr);
    }
    // Pushed on top of the column or span defaults, so the entry's own attributes win. The two
    // pops below match these two pushes.
    PushFlags(entry->GetAttr("COLSEP"), entry->GetAttr("ROWSEP"), entry->GetAttr("ALIGN"), entry->GetAttr("VALIGN"));
    auto* cell = new CalsCell(first, extraColumns, grid.rows, extraRows, CellFlags(grid, first, lastColumn),
                              position, index, kind);
    grid.cells.Append(cell);
    formatter_.DropBlockBreak();
    // Until the old output is put back, everything formatted goes into the cell. FlushBlockBreak
    // has to run before that, so that what it emits lands in the cell too.
    NodeList* output = formatter_.SwapOutput(&cell->boxes);
    formatter_.Run(entry);
    formatter_.FlushBlockBreak(static_cast<int32_t>(entry->End()));
    formatter_.SwapOutput(output);
    PopFlags();
    PopFlags();
    // An entry named into a column left of an earlier one does not move the place back, so unnamed
    // entries go on after the rightmost.
    return std::max(last, lastColumn);
  }

  // The row's last cell: of the cells that reach into the current row, the one ending furthest
  // right (the later one on a tie).
  static CalsCell* LastCellOfRow(const CalsGrid& grid) {
    CalsCell* found = nullptr;
    for (CalsCell* cell = grid.FirstCell(); cell; cell = cell->Next()) {
      // Cells from rows above count as well when their extra rows reach the current one.
      if (cell->row > grid.rows || cell->LastRow() < grid.rows) continue;
      if (!found || cell->LastColumn() >= found->LastColumn()) found = cell;
    }
    return found;
  }

  void AddSurplusEntry(ElemNode* entry, CalsGrid& grid) {
    CalsCell* cell = LastCellOfRow(grid);
    // With no cell reaching into the row there is nothing to join, and the entry is not formatted.
    if (!cell) return;
    const auto position = static_cast<int32_t>(entry->Start());
    formatter_.DropBlockBreak();
    NodeList* output = formatter_.SwapOutput(&cell->boxes);
    Arena* arena = formatter_.BoxArenaOrNull();
    // A blank parts the added text from what the cell already holds; an empty cell needs none.
    if (arena && !cell->boxes.IsEmpty() && formatter_.IsVisible())
      formatter_.AddBox(MakeBlank(*arena, position, formatter_.CurrentFormat()));
    formatter_.Run(entry);
    formatter_.FlushBlockBreak(static_cast<int32_t>(entry->End()));
    formatter_.SwapOutput(output);
  }

  void AddEmptyCell(CalsGrid& grid, const GridSpecs& specs, int32_t column, int32_t position, uint8_t kind,
                    int32_t index) {
    const ColSpec& spec = specs.columns[static_cast<size_t>(column)];
    // An empty cell has no attributes of its own, so it takes the column's defaults over the row's
    // flags.
    PushFlags(spec.colsep, spec.rowsep, spec.align, nullptr);
    grid.cells.Append(new CalsCell(column, 0, grid.rows, 0, CellFlags(grid, column, column), position, index, kind));
    PopFlags();
  }

  // Turns the top of the stack and the frame into the cell's own bits. Call it only after the
  // pushes for that cell.
  uint8_t CellFlags(const CalsGrid& grid, int32_t column, int32_t lastColumn) const {
    uint8_t flags = flags_.back();
    uint8_t cell = 0;
    // JUSTIFY and CHAR are set as left; code 0 sets no alignment bit.
    switch (flags & kFlagAlignMask) {
      case 1:
      case 4:
      case 5:
        cell = CalsCell::kAlignLeft;
        break;
      case 2:
        cell = CalsCell::kAlignRight;
        break;
      case 3:
        cell = CalsCell::kAlignCenter;
        break;
      default:
        break;
    }
    if (flags & kFlagMiddle) cell |= CalsCell::kMiddle;
    if (flags & kFlagBottom) cell |= CalsCell::kBottom;
    // Only the first column has a left rule, taken from the frame. Between columns the line is the
    // right rule of the cell before.
    if (column == 0 && (frame_ & kFrameLeft)) cell |= CalsCell::kLeftRule;
    if (flags & kFlagRowRule) cell |= CalsCell::kBottomRule;
    // The table's right edge belongs to the frame, so COLSEP has no say there. In a grid of 3
    // columns a cell spanning columns 1 and 2 takes kFrameRight.
    bool rightRule = lastColumn >= grid.columns - 1 ? (frame_ & kFrameRight) != 0 : (flags & kFlagColumnRule) != 0;
    if (rightRule) cell |= CalsCell::kRightRule;
    return cell;
  }

  Formatter& formatter_;
  CalsTableBox* box_;
  // The current group's column count, kept here because a section with COLSPECs of its own builds
  // its grid with the same number.
  int32_t columns_ = 0;
  std::vector<uint8_t> flags_;
  uint8_t frame_ = kFrameAll;
};

}  // namespace

// Adds up the terms of the value, with or without a plus between them. "2*+1.5in" gives 20 tenths
// of a star and, from 15 at scale 10, 15 * 720 / 10 = 1080 tenths of a point.
void ParseColWidth(const char* text, int32_t* fixed, int32_t* proportional) {
  *fixed = 0;
  *proportional = 0;
  auto unreadable = [&] {
    *fixed = 0;
    *proportional = 10;
  };
  if (!text) return unreadable();
  int64_t fixedSum = 0;
  int64_t starSum = 0;
  bool any = false;
  const char* at = text;
  auto skipBlanks = [&] {
    while (*at == ' ' || *at == '\t') ++at;
  };
  for (;;) {
    skipBlanks();
    if (*at == '+') {
      ++at;
      skipBlanks();
    }
    if (!*at) break;
    if (*at == '*') {
      starSum += 10;
      any = true;
      ++at;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(*at)) && *at != '.') return unreadable();
    // The number scaled by 1, 10 or 100 for its decimals; further decimals are ignored.
    int64_t value = 0;
    int64_t scale = 1;
    // The cap keeps the products with the unit factors below well inside 64 bits.
    for (; std::isdigit(static_cast<unsigned char>(*at)); ++at) value = std::min<int64_t>(value * 10 + (*at - '0'), 1 << 24);
    if (*at == '.') {
      ++at;
      for (int decimals = 0; std::isdigit(static_cast<unsigned char>(*at)); ++at, ++decimals) {
        // Further digits are still stepped over, so that the unit behind them is found: "1.257in"
        // reads as 125 at scale 100, which is 900.
        if (decimals >= 2) continue;
        value = value * 10 + (*at - '0');
        scale *= 10;
      }
    }
    skipBlanks();
    any = true;
    char first = static_cast<char>(std::tolower(static_cast<unsigned char>(at[0])));
    // The second character is read only when the first is not the terminator, so the scan stays
    // inside the text.
    char second = first ? static_cast<char>(std::tolower(static_cast<unsigned char>(at[1]))) : 0;
    if (first == '*') {
      starSum += value * 10 / scale;
      ++at;
    } else if (first == 'p' && second == 't') {
      fixedSum += value * 10 / scale;
      at += 2;
    } else if (first == 'p' && second == 'i') {
      fixedSum += value * 120 / scale;
      at += 2;
    } else if (first == 'i' && second == 'n') {
      fixedSum += value * 720 / scale;
      at += 2;
    } else if (first == 'c' && second == 'm') {
      // Multiplying first keeps the fraction: 2.54cm is 254 * 36000 / 127 / 100 = 720, exactly one
      // inch.
      fixedSum += value * 36000 / 127 / scale;
      at += 2;
    } else if (first == 'm' && second == 'm') {
      fixedSum += value * 3600 / 127 / scale;
      at += 2;
    } else if (first == 0 || first == '+') {
      // No unit: inches.
      fixedSum += value * 720 / scale;
    } else {
      // One bad term discards the terms already read: "1in+3pc" is one star, not an inch.
      return unreadable();
    }
  }
  // Reached with nothing read when the text is empty, blank or only plus signs.
  if (!any) return unreadable();
  *fixed = static_cast<int32_t>(std::min<int64_t>(fixedSum, INT32_MAX / 16));
  *proportional = static_cast<int32_t>(std::min<int64_t>(starSum, INT32_MAX / 16));
}

int BuildCalsTable(Formatter& formatter, ElemNode* table) {
  Arena* arena = formatter.BoxArenaOrNull();
  // Without an arena no box can be made; the answer is still 1 and none of the content is
  // formatted.
  if (!arena) return 1;
  ElemNode* group = table->FirstChild();
  while (group && !IsType(group, "TGROUP")) group = group->NextSibling();
  // What comes before the first TGROUP (a title) is ordinary content ahead of the table.
  for (ElemNode* child = table->FirstChild(); child != group; child = child->NextSibling()) formatter.Run(child);
  int32_t position = static_cast<int32_t>(group ? group->Start() : table->End());
  const char* pageWide = table->GetAttr("PGWIDE");
  auto* box = new (*arena) CalsTableBox(table, position, formatter.CurrentFormat(),
                                        pageWide && std::strcmp(pageWide, "0") != 0);
  CalsTableBuilder builder(formatter, box);
  // Has to come before BuildGroups, where the frame already decides the left and right rules of
  // each cell.
  builder.SetFrame(FrameOf(table->GetAttr("FRAME")));
  if (group) {
    formatter.FlushBlockBreak(position);
    // Only cell content is emitted while the table is built; anything else goes nowhere.
    NodeList stray;
    NodeList* output = formatter.SwapOutput(&stray);
    // The table sets only the rule defaults; alignment starts at the TGROUP and vertical alignment
    // at the section.
    builder.PushFlags(table->GetAttr("COLSEP"), table->GetAttr("ROWSEP"), nullptr, nullptr);
    builder.BuildGroups(group);
    builder.PopFlags();
    formatter.SwapOutput(output);
    stray.DeleteAll();
  }
  // Added only after the real output is back in place; any earlier, the box would land in `stray`.
  formatter.AddBox(box);
  // What follows the grids (a table note) is ordinary content after the table, as the title is
  // before it; the box then stands only for the text up to it.
  ElemNode* after = group;
  while (after && IsType(after, "TGROUP")) after = after->NextSibling();
  // Without a TGROUP `after` is null: the children were all formatted by the first loop and are
  // not run again.
  if (after) {
    box->SetTextEnd(static_cast<int32_t>(after->Start()));
    for (ElemNode* child = after; child; child = child->NextSibling()) formatter.Run(child);
  }
  return 1;
}

}  // namespace vm
