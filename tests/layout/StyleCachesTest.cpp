// The format and merge caches, their stack, and the palettes of the colours a run names.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/EngineMessages.h"
#include "layout/FormatCache.h"
#include "layout/MergeCache.h"
#include "layout/Palette.h"
#include "layout/StyleCaches.h"
#include "style/StyleFormat.h"
#include "LayoutFixture.h"

namespace vm {
namespace {

using test::HeldFormat;

// Checks the caches that derive and merge styles, the stack that holds the current pair of them,
// and the palettes built from a format cache. The cache tests look styles up directly and compare
// the records returned, their use counts and the entry counts. The stack tests go through push and
// pop or a scope object, and every push must be matched by a pop before the test ends, because the
// stack outlives the local objects of a test. The palette tests fill a cache of their own and keep
// only the palette built from it.
class StyleCachesTest : public test::LayoutFixture {
 protected:
  void TearDown() override {
    // Checked before the base fixture tears down: a test that leaves a pair on the stack fails
    // here.
    EXPECT_EQ(CurrentFormatCache(), nullptr);
    test::LayoutFixture::TearDown();
  }
  size_t InternalErrors() const {
    size_t count = 0;
    // The comparison adds 1 for a match and 0 otherwise. The count runs over all messages the
    // engine holds, so it is a running total.
    for (const auto& message : engine_.Messages()) count += message.number == kMsgInternalError;
    return count;
  }
};

// Use counts are left out, since records with equal fields can have different numbers of holders.
bool SameFields(const CharFormat& a, const CharFormat& b) {
  return a.Face() == b.Face() && a.FontColorName() == b.FontColorName() && a.ShadowColorName() == b.ShadowColorName() &&
         a.Flags() == b.Flags() && a.Size() == b.Size() && a.EffectiveSize() == b.EffectiveSize() &&
         a.Shadow() == b.Shadow() && a.Leading() == b.Leading() && a.BaselineOffset() == b.BaselineOffset() &&
         a.LeftIndent() == b.LeftIndent() && a.FirstIndent() == b.FirstIndent() && a.RightIndent() == b.RightIndent();
}

TEST_F(StyleCachesTest, EqualDerivationsShareOneRecord) {
  Format style;
  style.SetFontSize(14);
  style.SetFontColor("red");
  Format shadowOnly;
  shadowOnly.SetShadowColor("blue");
  Format parentStyle;
  parentStyle.SetFontFamily("Times");
  parentStyle.SetSpaceLeft(SpcValueMake(kSpcAbsolute, 12));
  HeldFormat parent = MakeFormat(parentStyle);
  HeldFormat otherParent(new CharFormat(nullptr, nullptr));
  {
    FormatCache cache;
    HeldFormat first(cache.Lookup(&style, parent.get()));
    // One use belongs to the cache and one to the caller, so every lookup result has to be
    // released.
    EXPECT_EQ(first->UseCount(), 2u);
    HeldFormat again(cache.Lookup(&style, parent.get()));
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(first->UseCount(), 3u);
    // The parent is part of the key: the same style over another parent gives another record.
    HeldFormat elsewhere(cache.Lookup(&style, otherParent.get()));
    EXPECT_NE(elsewhere.get(), first.get());
    // Without a style the result is still a new record, carrying the parent's fields, and not the
    // parent itself.
    HeldFormat copy(cache.Lookup(nullptr, parent.get()));
    EXPECT_NE(copy.get(), parent.get());
    EXPECT_TRUE(SameFields(*copy, *parent));
    HeldFormat shadowed(cache.Lookup(&shadowOnly, parent.get()));
    // style over two parents and the shadow colour name a colour; the plain copy does not.
    EXPECT_EQ(cache.ColorCount(), 3u);
    // Five lookups make four entries, because the repeated one found the first record.
    EXPECT_EQ(cache.EntryCount(), 4u);
  }
}

TEST_F(StyleCachesTest, MergedRecordsTakeTheQualifiedStylesProperties) {
  StyleFormat style;
  style.SetFontSize(10);
  style.SetLeading(3);
  style.SetCounter(5);
  StyleFormat qualified;
  qualified.SetFontSize(14);
  StyleFormat other;
  MergeCache cache;
  StyleFormat* merged = cache.Lookup(&style, &qualified);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(cache.Lookup(&style, &qualified), merged);
  // The qualified style's 14 replaces 10, while the leading of 3 stays because the qualified style
  // sets none. The counter of 5 is not carried over.
  EXPECT_EQ(merged->FontSize(), 14);
  EXPECT_EQ(merged->Leading(), 3);
  EXPECT_EQ(merged->Counter(), 0);
  // A qualified style that sets nothing still makes an entry of its own.
  EXPECT_NE(cache.Lookup(&style, &other), merged);
  EXPECT_EQ(cache.EntryCount(), 2u);
}

TEST_F(StyleCachesTest, NinthPushIsRefusedAndItsPopLeavesTheEighth) {
  std::vector<FormatCache*> pairs;
  for (int i = 0; i < 8; ++i) {
    PushStyleCaches();
    pairs.push_back(CurrentFormatCache());
  }
  EXPECT_EQ(InternalErrors(), 0u);
  PushStyleCaches();
  ASSERT_EQ(InternalErrors(), 1u);
  EXPECT_EQ(engine_.Messages().back().number, kMsgInternalError);
  EXPECT_EQ(engine_.Messages().back().args[0], kIePlaceStyleCacheStack);
  EXPECT_EQ(CurrentFormatCache(), pairs[7]);
  // This pop answers the refused push, so the eighth pair stays current. Callers can therefore
  // pair pushes and pops without knowing whether a push was refused.
  PopStyleCaches();
  EXPECT_EQ(CurrentFormatCache(), pairs[7]);
  PopStyleCaches();
  EXPECT_EQ(CurrentFormatCache(), pairs[6]);
  // Seven pairs are left, which brings the pops to nine, as many as the pushes.
  for (int i = 0; i < 7; ++i) PopStyleCaches();
  EXPECT_EQ(CurrentFormatCache(), nullptr);
  EXPECT_EQ(CurrentMergeCache(), nullptr);
  EXPECT_EQ(InternalErrors(), 1u);
}

TEST_F(StyleCachesTest, AHeldFormatOutlivesItsCache) {
  Format style;
  style.SetFontSize(12);
  const int64_t before = CharFormat::LiveCount();
  HeldFormat kept;
  {
    ScopedStyleCaches caches;
    kept.reset(CurrentFormatCache()->Lookup(&style, nullptr));
    CharFormat* dropped = CurrentFormatCache()->Lookup(nullptr, nullptr);
    dropped->Release();
    // The released record still counts, because the cache holds it until the scope ends.
    EXPECT_EQ(CharFormat::LiveCount(), before + 2);
  }
  EXPECT_EQ(CharFormat::LiveCount(), before + 1);
  EXPECT_EQ(kept->UseCount(), 1u);
  // The record keeps the size in hundredths: 12 becomes 1200.
  EXPECT_EQ(kept->Size(), 1200);
}

// Styles naming colours, looked up over no parent in a cache of their own.
std::unique_ptr<Palette> PaletteOf(const std::vector<const Format*>& styles) {
  FormatCache cache;
  // Releasing at once is fine, as the cache's own use keeps the record for the palette.
  for (const Format* style : styles) cache.Lookup(style, nullptr)->Release();
  return BuildPalette(cache, nullptr);
}

TEST_F(StyleCachesTest, PaletteHoldsEachColourOnce) {
  Format red;
  red.SetFontColor("red");
  Format hashRed;
  hashRed.SetFontColor("#f00");
  Format blueShadow;
  blueShadow.SetShadowColor("blue");
  Format plain;
  plain.SetFontSize(12);

  std::unique_ptr<Palette> reds = PaletteOf({&red, &hashRed});
  ASSERT_NE(reds, nullptr);
  // Both spellings give 255, 0, 0, hence one entry.
  EXPECT_EQ(reds->colors, (std::vector<PaletteRgb>{{255, 0, 0}}));
  std::unique_ptr<Palette> two = PaletteOf({&red, &hashRed, &blueShadow});
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->Count(), 2u);
  // With no colour named there is no palette at all, not an empty one.
  EXPECT_EQ(PaletteOf({&plain}), nullptr);
  EXPECT_EQ(PaletteOf({}), nullptr);
}

TEST_F(StyleCachesTest, PaletteOrderDoesNotDependOnAddresses) {
  std::vector<std::unique_ptr<Format>> styles;
  // Each name serves one font colour and one shadow colour, so sixteen styles yield eight colours.
  for (const char* name : {"navy", "teal", "#123456", "maroon", "olive", "#abcdef", "purple", "lime"}) {
    styles.push_back(std::make_unique<Format>());
    styles.back()->SetFontColor(name);
    styles.push_back(std::make_unique<Format>());
    styles.back()->SetShadowColor(name);
  }
  std::vector<const Format*> order;
  for (const auto& style : styles) order.push_back(style.get());
  std::unique_ptr<Palette> first = PaletteOf(order);
  // The same colours from records made at other addresses.
  std::vector<std::unique_ptr<Format>> spacers;
  // The spacers and the first styles stay alive, so the second set cannot reuse their addresses.
  for (int i = 0; i < 7; ++i) spacers.push_back(std::make_unique<Format>());
  std::vector<std::unique_ptr<Format>> again;
  for (const Format* style : order) {
    again.push_back(std::make_unique<Format>());
    if (style->FontColor()) again.back()->SetFontColor(style->FontColor()->Text());
    if (style->ShadowColor()) again.back()->SetShadowColor(style->ShadowColor()->Text());
  }
  std::vector<const Format*> againOrder;
  for (const auto& style : again) againOrder.push_back(style.get());
  std::unique_ptr<Palette> second = PaletteOf(againOrder);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Count(), 8u);
  // Vectors compare element by element, so this checks the order as well as the colours.
  EXPECT_EQ(first->colors, second->colors);
}

}  // namespace
}  // namespace vm
