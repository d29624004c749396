// Placements of DIB and metafile pictures: drawing through masks, button states and inversion
// on a memory DC (pixels) and a recording DC (calls), only the visible part, sizes and shrinking,
// and print sizes.
#include <gtest/gtest.h>

#include <fstream>

#include "BitmapDevice.h"
#include "PictureTestFiles.h"
#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "gdi/Gdi.h"
#include "graphics/CachedGraphic.h"
#include "graphics/DeviceDc.h"
#include "graphics/DibGraphic.h"
#include "graphics/GraphicCache.h"
#include "graphics/GraphicLoaders.h"
#include "graphics/MetafileGraphic.h"
#include "graphics/NotationTable.h"
#include "layout/RecordingDevice.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/SgmlDoc.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// Colours are 0xRRGGBB, the form used both by the BMP tables built here and by the device's Pixel.
constexpr uint32_t kWhite = 0xFFFFFF, kBlue = 0x0000FF, kBlack = 0, kGreen = 0x00FF00;
using test::BitmapDevice;

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each test gets a started engine with a document whose entities name the pictures written to its
// scratch folder. Get and Place keep hold of what they hand out, so tests use plain pointers that
// stay valid until TearDown.
class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests need not check
    // engine_ or doc_ again.
    ASSERT_NE(engine_.Start(), 0);
    const test::ScratchDir& scratch = engine_.Scratch();
    test::BmpSpec masked;
    // Pixel values index this table: 0 white, 1 blue, 2 black, 3 green.
    masked.table = {kWhite, kBlue, kBlack, kGreen};
    // Must equal the size of the table; left at 0 it would tell the reader to expect all 16
    // entries of a 4-bit picture.
    masked.clrUsed = 4;
    masked.width = 4;
    // The left 2 x 2 pixels are the picture and the right 2 x 2 its mask.
    masked.height = 2;
    // Bottom row first: picture (white, blue), mask (black, white); top: (blue, white), (white, black).
    masked.pixels = {0x01, 0x20, 0, 0, 0x10, 0x02, 0, 0};
    scratch.WriteFile("masked.bmp", Bytes(test::MakeBmp(masked)));
    // The copy keeps the colour table, so 0x11 is two blue pixels and 0x33 two green ones. Each
    // two-pixel row is one byte padded to four.
    test::BmpSpec button = masked;
    button.width = 2;
    button.height = 4;
    // Bottom half blue (the pressed state), top half green (the normal state).
    button.pixels = {0x11, 0, 0, 0, 0x11, 0, 0, 0, 0x33, 0, 0, 0, 0x33, 0, 0, 0};
    scratch.WriteFile("button.bmp", Bytes(test::MakeBmp(button)));
    scratch.WriteFile("plain.wmf", Bytes(test::MakeWmf(0, 0, 96, 48, 96)));
    scratch.WriteFile("doc.sgm",
                      "<!DOCTYPE doc [\n<!NOTATION BMP SYSTEM>\n<!NOTATION WMF SYSTEM>\n"
                      "<!ATTLIST #NOTATION BMP ISMASK CDATA #IMPLIED ISBTN CDATA #IMPLIED>\n"
                      "<!ENTITY masked SYSTEM \"masked.bmp\" NDATA BMP [ ISMASK=\"ismask\" ]>\n"
                      "<!ENTITY notmask SYSTEM \"masked.bmp\" NDATA BMP [ ISMASK=\"yes\" ]>\n"
                      "<!ENTITY button SYSTEM \"button.bmp\" NDATA BMP [ ISBTN=\"ISBTN\" ]>\n"
                      "<!ENTITY plain SYSTEM \"button.bmp\" NDATA BMP>\n"
                      "<!ENTITY drawing SYSTEM \"plain.wmf\" NDATA WMF>\n"
                      "<!ELEMENT doc - - (#PCDATA)>\n]>\n<doc>x</doc>\n");
    const VmWord handle = VmLoadDoc((scratch / "doc.sgm").c_str(), nullptr, 0, nullptr, 0);
    doc_ = engine_.Context()->Handles().LookupDocHandle(static_cast<uint32_t>(handle));
    ASSERT_NE(doc_, nullptr);
  }
  // Placements go first because they were made from the graphics. The graphics are let go next,
  // and the cached ones must give back their use while the engine is still running.
  void TearDown() override {
    placements_.clear();
    owned_.clear();
    for (CachedGraphic* graphic : graphics_) graphic->ReleaseUse();
    engine_.Stop();
  }

  // BMP pictures are read by the built-in reader, as without the imaging library; the others
  // come from the cache.
  CachedGraphic* Get(const char* name) {
    HostContext* host = engine_.Context();
    ExtId* entity = doc_->FindEntity(name)->GetExtId();
    if (std::string(host->GetNotationTable()->FindEntityFormat(dynamic_cast<ExternalEntity*>(entity))->Text()) ==
        "BMP") {
      // Every call for a BMP entity loads a new graphic, kept alive by owned_. It must not go into
      // graphics_ too, or TearDown would release it a second time.
      owned_.emplace_back(LoadBmpGraphic(entity, nullptr));
      return owned_.back().get();
    }
    // A cached graphic is acquired for use here and the matching ReleaseUse comes in TearDown.
    CachedGraphic* graphic = host->GetGraphicCache()->AcquireInDoc(*host->GetNotationTable(), doc_, entity, true);
    if (graphic) graphics_.push_back(graphic);
    return graphic;
  }
  PlacedImage* Place(const char* name, OutputDevice& device) {
    CachedGraphic* graphic = Get(name);
    if (!graphic) return nullptr;
    placements_.emplace_back(graphic->CreatePlacement(device));
    return placements_.back().get();
  }

  test::TestEngine engine_;
  SgmlDoc* doc_ = nullptr;
  std::vector<CachedGraphic*> graphics_;
  std::vector<std::unique_ptr<CachedGraphic>> owned_;
  std::vector<std::unique_ptr<PlacedImage>> placements_;
};

TEST_F(PlacementTest, AMaskInTheRightHalfLetsTheGroundShowThrough) {
  BitmapDevice device(4, 2);
  PlacedImage* placed = Place("masked", device);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->Width(), 2);
  EXPECT_EQ(placed->Height(), 2);
  // Where the mask is white, the OR turns the ground white and the AND then leaves the picture's
  // colour. Where it is black, the OR keeps the ground and the picture's white keeps it through
  // the AND. The top row has picture blue, white and mask white, black, so it shows blue and then
  // the red ground.
  placed->Paint(device, 0, 0, false);
  EXPECT_EQ(device.Row(0, 4), "brrr");
  EXPECT_EQ(device.Row(1, 4), "rbrr");
  EXPECT_EQ(device.Calls(),
            "SetStretchBltMode 3\n"
            "StretchDIBits 0 0 2 2 from 2 0 2 2 of 4x2x4 SRCPAINT\n"
            "StretchDIBits 0 0 2 2 from 0 0 2 2 of 4x2x4 SRCAND\n"
            "SetStretchBltMode 1\n");
  // Any other value of the data attribute is no mask.
  EXPECT_EQ(Get("notmask")->NaturalWidth(), 4);
}

TEST_F(PlacementTest, AButtonShowsItsUpperHalfAndPressedItsLowerHalfWithoutInversion) {
  BitmapDevice device(4, 2);
  PlacedImage* button = Place("button", device);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Height(), 2);
  button->Paint(device, 0, 0, false);
  button->Paint(device, 2, 0, true);
  EXPECT_EQ(device.Row(0, 4), "ggbb");
  EXPECT_EQ(device.Row(1, 4), "ggbb");
  // Source rows of a bottom-up DIB count from the bottom, so the upper half starts at 2 and the
  // pressed half at 0. No InvertRect appears for the pressed state.
  EXPECT_EQ(device.Calls(),
            "SetStretchBltMode 3\nStretchDIBits 0 0 2 2 from 0 2 2 2 of 2x4x4 SRCCOPY\nSetStretchBltMode 1\n"
            "SetStretchBltMode 3\nStretchDIBits 2 0 2 2 from 0 0 2 2 of 2x4x4 SRCCOPY\nSetStretchBltMode 1\n");
}

TEST_F(PlacementTest, APlainPictureDrawnHighlightedIsInverted) {
  BitmapDevice device(2, 4);
  // The same file as the button but without the ISBTN attribute, so all four rows are drawn and
  // highlighting has to invert them.
  PlacedImage* plain = Place("plain", device);
  ASSERT_NE(plain, nullptr);
  plain->Paint(device, 0, 0, true);
  EXPECT_EQ(device.Row(0, 2), "mm");  // green inverted
  EXPECT_EQ(device.Row(3, 2), "yy");  // blue inverted
  EXPECT_NE(device.Calls().find("InvertRect 0 0 2 4\n"), std::string::npos);
}

TEST_F(PlacementTest, OnlyTheVisiblePartIsDrawn) {
  BitmapDevice device(30, 30);
  PlacedImage* placed = Place("masked", device);
  ASSERT_NE(placed, nullptr);
  placed->SetWidth(20);
  EXPECT_EQ(placed->Height(), 20);
  // Only 10 of the 20 columns fall on the 30-pixel device. Each source pixel covers 10 columns, so
  // the source is narrowed to one: x 2 in the mask and x 0 in the picture.
  placed->Paint(device, 20, 5, false);
  EXPECT_EQ(device.Calls(),
            "SetStretchBltMode 3\n"
            "StretchDIBits 20 5 10 20 from 2 0 1 2 of 4x2x4 SRCPAINT\n"
            "StretchDIBits 20 5 10 20 from 0 0 1 2 of 4x2x4 SRCAND\n"
            "SetStretchBltMode 1\n");
  EXPECT_EQ(device.Pixel(20, 5), kBlue);
  // This lies in the lower left source pixel, where the mask is black and the red ground remains.
  EXPECT_EQ(device.Pixel(29, 24), 0xFF0000u);
  // Wholly outside: nothing at all.
  placed->Paint(device, 30, 0, false);
  placed->Paint(device, -20, -20, false);
  // Reading the calls also empties the record, so an empty string here speaks for the last two
  // paints alone.
  EXPECT_EQ(device.Calls(), "");
}

TEST_F(PlacementTest, ShrinkingKeepsTheAspectAndNeverWidens) {
  BitmapDevice device(4, 4);
  struct {
    int naturalWidth;
    int asked;
    // A request of 10 for a width of 100 stops at 16, and one of 20 for 1000 stops at 40, so the
    // lower limit can lie above the MinWidth of 8. A request of 200 leaves the width at 100.
    // Heights and descents follow with fractions dropped: 10 x 16 / 100 gives a descent of 1.
    int width;
  } cases[] = {{100, 10, 16}, {100, 200, 100}, {1000, 20, 40}, {100, 50, 50}};
  for (const auto& c : cases) {
    auto graphic = new DibGraphic(AllocDib(c.naturalWidth, c.naturalWidth / 2, 1, 2, false), nullptr, nullptr);
    graphic->SetDescent(c.naturalWidth / 10);
    {
      // The inner scope ends the placement before the use of its graphic is given up below.
      PlacedDib placed(*graphic, device);
      placed.ShrinkToWidth(c.asked);
      EXPECT_EQ(placed.Width(), c.width) << c.naturalWidth << " " << c.asked;
      EXPECT_EQ(placed.Height(), c.width / 2) << c.naturalWidth << " " << c.asked;
      EXPECT_EQ(placed.Descent(), c.width == c.naturalWidth ? c.naturalWidth / 10 : c.width / 10)
          << c.naturalWidth << " " << c.asked;
      EXPECT_EQ(placed.MinWidth(), 8);
    }
    graphic->SetOrphaned();
    graphic->ReleaseUse();
  }
}

TEST_F(PlacementTest, PrintPlacementsAreConvertedByResolution) {
  BitmapDevice printer(100, 100);
  // Twice and three times 96 dots per inch. The 2 x 2 half of the button therefore prints as 4 x
  // 6, and the minimum width of 8 becomes 16.
  printer.SetResolution(192, 288);
  CachedGraphic* button = Get("button");
  ASSERT_NE(button, nullptr);
  std::unique_ptr<PlacedImage> placed(button->CreatePrintPlacement(printer));
  EXPECT_EQ(placed->Width(), 4);
  EXPECT_EQ(placed->Height(), 6);
  EXPECT_EQ(placed->MinWidth(), 16);

  struct {
    int width, height, dpi;
    // At 192 the size doubles and is then held to 32767 with its aspect kept: 20000 x 100 becomes
    // 40000 x 200, and 200 x 32767 / 40000 gives 163. In the last case the minimum width of 8 is
    // cut to the picture's own width of 5.
    PrintSize expected;
  } cases[] = {
      {100, 50, 192, {200, 100, 16}},
      {20000, 100, 192, {32767, 163, 16}},
      {100, 20000, 192, {163, 32767, 16}},
      {20000, 20000, 192, {32767, 32767, 16}},
      {5, 5, 96, {5, 5, 5}},
  };
  for (const auto& c : cases) {
    const PrintSize size = MetafilePrintSize(c.width, c.height, 8, c.dpi, c.dpi, 96, 96);
    EXPECT_EQ(size.width, c.expected.width) << c.width << "x" << c.height;
    EXPECT_EQ(size.height, c.expected.height) << c.width << "x" << c.height;
    EXPECT_EQ(size.minWidth, c.expected.minWidth) << c.width << "x" << c.height;
  }
}

TEST_F(PlacementTest, AMetafileIsPlayedIntoItsRectangleAndInvertedWhenHighlighted) {
  BitmapDevice device(120, 60);
  PlacedImage* drawing = Place("drawing", device);
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(drawing->Width(), 96);
  EXPECT_EQ(drawing->Height(), 48);
  drawing->Paint(device, 10, 5, true);
  // Kept in a variable because reading the calls clears them, and two searches need the same text.
  const std::string calls = device.Calls();
  EXPECT_NE(calls.find("SetMapMode 8\nSetViewportExtEx 96 48\nSetViewportOrgEx 10 5\n"), std::string::npos) << calls;
  // The rectangle is given by its edges: 10 + 96 = 106 and 5 + 48 = 53.
  EXPECT_NE(calls.find("InvertRect 10 5 106 53\n"), std::string::npos) << calls;
  // The metafile draws nothing, so the inverted red ground shows as cyan; the pixel just left of
  // the rectangle stays red.
  EXPECT_EQ(device.Pixel(10, 5), 0x00FFFFu);  // red inverted
  EXPECT_EQ(device.Pixel(9, 5), 0xFF0000u);
}

}  // namespace
}  // namespace vm
