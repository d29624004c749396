// The palette sources of a window and their merge into one logical palette.
#include <gtest/gtest.h>

#include <set>

#include "api/Vellumat.h"
#include "context/HostContext.h"
#include "gdi/Gdi.h"
#include "layout/DeviceRenderer.h"
#include "support/TestEngine.h"
#include "view/PaletteSourceList.h"
#include "view/WindowMap.h"
#include "wnd/Window.h"

namespace vm {
namespace {

using Entries = std::vector<gdi::PALETTEENTRY>;

// Palettes made for one test and deleted with it.
class Palettes {
 public:
  ~Palettes() {
    for (gdi::HPALETTE palette : made_) gdi::DeleteObject(palette);
  }
  gdi::HPALETTE Make(const Entries& entries) {
    made_.push_back(gdi::CreatePalette(gdi::kPaletteVersion, entries.data(), static_cast<int>(entries.size())));
    return made_.back();
  }

 private:
  std::vector<gdi::HPALETTE> made_;
};

Entries Read(gdi::HPALETTE palette) {
  Entries entries(gdi::GetPaletteEntries(palette, 0, 0, nullptr));
  gdi::GetPaletteEntries(palette, 0, static_cast<unsigned>(entries.size()), entries.data());
  return entries;
}

// A renderer with a palette, recording the palettes it is told of.
class PaletteUser : public DeviceRenderer {
 public:
  explicit PaletteUser(gdi::HPALETTE palette) : palette_(palette) {}
  gdi::HPALETTE Palette() override { return palette_; }
  void PaletteChanged(gdi::HPALETTE palette) override { told.push_back(palette); }
  std::vector<gdi::HPALETTE> told;

 private:
  gdi::HPALETTE palette_;
};

// `count` colours spread over every cell of the cube, each channel offset by `offset`.
Entries Spread(int count, int offset) {
  Entries entries;
  for (int i = 0; i < count; ++i) {
    const int cell = i % 64, round = i / 64;
    entries.push_back({static_cast<uint8_t>((cell >> 4) * 64 + round * 12 + offset),
                       static_cast<uint8_t>(((cell >> 2) & 3) * 64 + round * 12 + offset),
                       static_cast<uint8_t>((cell & 3) * 64 + round * 12 + offset), 0});
  }
  return entries;
}

std::set<int> CellsOf(const Entries& entries) {
  std::set<int> cells;
  for (const auto& e : entries) cells.insert(PaletteSource::Cell(e));
  return cells;
}

bool Holds(const Entries& palette, const gdi::PALETTEENTRY& color) {
  return std::any_of(palette.begin(), palette.end(), [&](const gdi::PALETTEENTRY& e) {
    return e.peRed == color.peRed && e.peGreen == color.peGreen && e.peBlue == color.peBlue;
  });
}

TEST(PaletteSourceListTest, OneSourceOrAnAlonePrimaryIsUsedItself) {
  Palettes made;
  const gdi::HPALETTE picture = made.Make({{1, 2, 3, 0}, {4, 5, 6, 0}});
  const gdi::HPALETTE host = made.Make({{9, 9, 9, 0}});
  PaletteUser user(picture);
  PaletteSourceList list;
  EXPECT_EQ(list.GetPalette(), 0);
  list.AddRenderer(&user);
  EXPECT_EQ(list.GetPalette(), picture);
  EXPECT_EQ(user.told, std::vector<gdi::HPALETTE>{picture});
  // Built once; asked again, nothing is rebuilt or told.
  EXPECT_EQ(list.GetPalette(), picture);
  EXPECT_EQ(user.told.size(), 1u);

  list.SetPrimary(host, true);
  EXPECT_EQ(list.GetPalette(), host);
  list.SetPrimary(0, false);
  EXPECT_EQ(list.GetPalette(), picture);
  list.RemoveByKey(&user);
  EXPECT_EQ(list.GetPalette(), 0);
  // A renderer without a palette adds no source.
  PaletteUser none(0);
  list.AddRenderer(&none);
  EXPECT_EQ(list.SourceCount(), 0);
}

TEST(PaletteSourceListTest, AMergedPaletteStartsWithTheStaticColoursThenThePrimary) {
  Palettes made;
  const gdi::HPALETTE host = made.Make({{1, 1, 1, 0}, {0, 0, 0, 0}, {2, 2, 2, 0}});
  const gdi::HPALETTE picture = made.Make({{200, 10, 10, 0}, {3, 3, 3, 0}});
  PaletteSourceList list;
  list.AddPalette(picture);
  list.SetPrimary(host, false);
  const gdi::HPALETTE merged = list.GetPalette();
  ASSERT_NE(merged, host);
  ASSERT_NE(merged, picture);
  const Entries entries = Read(merged);
  ASSERT_EQ(entries.size(), 24u);  // black is static already
  EXPECT_EQ(entries[0], (gdi::PALETTEENTRY{0, 0, 0, 0}));
  EXPECT_EQ(entries[19], (gdi::PALETTEENTRY{255, 255, 255, 0}));
  EXPECT_EQ(entries[20], (gdi::PALETTEENTRY{1, 1, 1, 0}));
  EXPECT_EQ(entries[21], (gdi::PALETTEENTRY{2, 2, 2, 0}));
  // The picture's cells in cell order: (3,3,3) in cell 0, then (200,10,10) in cell 48.
  EXPECT_EQ(entries[22], (gdi::PALETTEENTRY{3, 3, 3, 0}));
  EXPECT_EQ(entries[23], (gdi::PALETTEENTRY{200, 10, 10, 0}));
}

TEST(PaletteSourceListTest, TwoLargePalettesShareTheEntriesCellByCell) {
  Palettes made;
  const Entries a = Spread(236, 1), b = Spread(236, 5);
  PaletteUser first(made.Make(a)), second(made.Make(b));
  PaletteSourceList list;
  list.AddRenderer(&first);
  list.AddRenderer(&second);
  const Entries merged = Read(list.GetPalette());
  EXPECT_EQ(merged.size(), 256u);
  for (const Entries* source : {&a, &b}) {
    for (int cell : CellsOf(*source)) {
      const bool represented = std::any_of(source->begin(), source->end(), [&](const gdi::PALETTEENTRY& e) {
        return PaletteSource::Cell(e) == cell && Holds(merged, e);
      });
      EXPECT_TRUE(represented) << "cell " << cell << " of source " << (source == &a ? "a" : "b");
    }
  }
  // Both heard of the merged palette.
  EXPECT_EQ(first.told.size(), 1u);
  EXPECT_EQ(second.told.size(), 1u);
}

TEST(PaletteSourceListTest, AColourInSeveralSourcesIsAddedOnce) {
  Palettes made;
  const Entries shared = {{10, 20, 30, 0}, {40, 50, 60, 0}};
  PaletteSourceList list;
  list.AddPalette(made.Make(shared));
  list.AddPalette(made.Make(shared));
  list.AddPalette(made.Make({{40, 50, 60, 0}, {70, 80, 90, 0}}));
  EXPECT_EQ(Read(list.GetPalette()).size(), 23u);
}

TEST(PaletteSourceListTest, OnlyTheFirstThirtyOneSourcesContribute) {
  Palettes made;
  PaletteSourceList list;
  for (int i = 0; i < 40; ++i) list.AddPalette(made.Make({{static_cast<uint8_t>(i + 1), 7, 7, 0}}));
  const Entries merged = Read(list.GetPalette());
  EXPECT_EQ(merged.size(), 20u + 31u);
  EXPECT_TRUE(Holds(merged, {31, 7, 7, 0}));
  EXPECT_FALSE(Holds(merged, {32, 7, 7, 0}));
}

TEST(PaletteSourceTest, ChainsRunFromTheLastEntryOfEachCell) {
  Palettes made;
  const PaletteSource source(made.Make({{0, 0, 0, 0}, {255, 255, 255, 0}, {10, 10, 10, 0}}));
  EXPECT_EQ(source.Count(), 3);
  EXPECT_EQ(source.Fallback(), PaletteSource::kNone);
  EXPECT_EQ(source.Cube()[0], 2);
  EXPECT_EQ(source.Entry(2).peFlags, 0);
  EXPECT_EQ(source.Entry(0).peFlags, PaletteSource::kNone);
  EXPECT_EQ(source.Cube()[63], 1);
  EXPECT_EQ(source.Cube()[1], PaletteSource::kNone);

  // With 256 entries 255 is an index: empty cells hold an entry that never heads its cell.
  Entries full(256, gdi::PALETTEENTRY{0, 0, 0, 0});
  full[255] = {255, 255, 255, 0};
  const PaletteSource large(made.Make(full));
  EXPECT_EQ(large.Fallback(), 0);
  EXPECT_EQ(large.Cube()[0], 254);
  EXPECT_EQ(large.Cube()[63], 255);
  EXPECT_EQ(large.Cube()[1], 0);

  // A handle that is no palette gives an empty source.
  const PaletteSource empty(12345);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(SetPaletteExportTest, AHostPaletteIsAWindowsPrimaryOrEveryWindowsDefault) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  Palettes made;
  const gdi::HPALETTE host = made.Make({{1, 2, 3, 0}});
  const gdi::HPALETTE picture = made.Make({{7, 7, 7, 0}});
  PaletteUser user(picture);
  const VmWord first = wnd::CreateWindow(0, 0), second = wnd::CreateWindow(0, 0);
  WindowMap& windows = engine.Context()->Windows();
  HostWnd* shown = windows.FindOrCreate(first, 0, 0);
  shown->PaletteSources().AddRenderer(&user);

  // Alone (background 0): the host's palette itself, whatever the pictures bring.
  VmSetPalette(first, host, 0);
  EXPECT_EQ(shown->PaletteSources().GetPalette(), host);
  // Merged first (background 1).
  VmSetPalette(first, host, 1);
  const Entries merged = Read(shown->PaletteSources().GetPalette());
  ASSERT_EQ(merged.size(), 22u);
  EXPECT_EQ(merged[20], (gdi::PALETTEENTRY{1, 2, 3, 0}));
  EXPECT_EQ(merged[21], (gdi::PALETTEENTRY{7, 7, 7, 0}));
  // A window without a record gets one.
  VmSetPalette(second, host, 0);
  ASSERT_NE(windows.Find(second), nullptr);
  EXPECT_EQ(windows.Find(second)->PaletteSources().GetPalette(), host);
  // No window: the default of every window, and of those made later; a handle that is no
  // palette is an empty source.
  VmSetPalette(0, 424242, 0);
  EXPECT_EQ(shown->PaletteSources().GetPalette(), 424242);
  bool alone = false;
  EXPECT_EQ(DefaultPaletteSource(&alone), 424242);
  EXPECT_TRUE(alone);
  VmSetPalette(0, 0, 0);
  EXPECT_EQ(DefaultPaletteSource(), 0);
  EXPECT_EQ(shown->PaletteSources().GetPalette(), picture);
  shown->PaletteSources().RemoveByKey(&user);
  engine.Stop();
  wnd::DestroyWindow(first);
  wnd::DestroyWindow(second);
}

}  // namespace
}  // namespace vm
