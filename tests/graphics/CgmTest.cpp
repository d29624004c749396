// CGM pictures through the import filter: the form table, the natural size each form computes,
// the option block, the file record of long paths, and imports of generated drawings.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <dlfcn.h>

#include "BitmapDevice.h"
#include "cgm/CgmFilterApi.h"
#include "CgmFixtures.h"
#include "context/HandleRegistry.h"
#include "graphics/CgmFilter.h"
#include "graphics/GraphicCache.h"
#include "graphics/MetafileGraphic.h"
#include "graphics/NotationTable.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

const std::string kFilterPath = std::string(VM_BIN_DIR) + "/libcgmimp32.so";

TEST(CgmFilterTest, TheFileVersionDecidesTheForm) {
  const std::pair<uint32_t, int> cases[] = {
      {0x001D0000, 2}, {0x00090000, 2}, {0x001E0000, 1}, {0x001F0000, 0}, {0x001D0001, 0}, {0, 0}};
  for (const auto& [version, form] : cases) EXPECT_EQ(CgmFilterForm(version), form) << std::hex << version;
}

TEST(CgmFilterTest, NaturalSizesByFormAndTheRefusedOnes) {
  struct Case {
    int form;
    int32_t left, top, right, bottom;
    uint16_t perInch;
    bool ok;
    int32_t width, height;
  };
  const Case cases[] = {
      {2, 0, 0, 30000, 18000, 5000, true, 576, 345},
      // Reversed corners measure the same.
      {2, 30000, 18000, 0, 0, 5000, true, 576, 345},
      // 40000 units per inch: small and positive unsigned, negative signed.
      {2, 0, 0, 40000, 20000, 40000, true, 96, 48},
      {1, 0, 0, 40000, 20000, 40000, false, 0, 0},
      {1, 0, 0, 30000, 18000, 5000, true, 576, 345},
      {2, 0, 0, 30000, 18000, 0, false, 0, 0},
      {2, 0, 0, 10, 18000, 5000, false, 0, 0},
      {2, 0, 0, 30000, 30000, 50, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << c.form << " box " << c.right << "x" << c.bottom << " per inch "
                                    << c.perInch);
    const auto size = CgmNaturalSize(c.form, c.left, c.top, c.right, c.bottom, c.perInch, 96, 96);
    ASSERT_EQ(size.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(size->width, c.width);
      EXPECT_EQ(size->height, c.height);
    }
  }
}

TEST(CgmFilterTest, TheOptionBlockFieldsAreBoundedByTheNextField) {
  std::array<uint8_t, 2048> block;
  auto field = [&](size_t at) { return std::string(reinterpret_cast<const char*>(block.data() + at)); };
  block.fill(0xAA);
  FillCgmOptionBlock(block.data(), "/opt/setup/", "/tmp/vm");
  EXPECT_EQ(field(kCgmOptionFontFile), "/opt/setup/hsi_font.cfg");
  EXPECT_EQ(field(kCgmOptionConfigFolder), "/opt/setup");
  EXPECT_EQ(field(kCgmOptionLogFile), "/tmp/vm/hsi_logg.txt");
  int32_t version = 0;
  std::memcpy(&version, block.data() + kCgmOptionVersion, 4);
  EXPECT_EQ(version, 2);
  // A folder that fits its own field (613 bytes) but not the font file's (356).
  const std::string deep = "/" + std::string(400, 'd');
  FillCgmOptionBlock(block.data(), deep, std::string(320, 't'));
  EXPECT_EQ(field(kCgmOptionFontFile), "");
  EXPECT_EQ(field(kCgmOptionConfigFolder), deep);
  EXPECT_EQ(field(kCgmOptionLogFile), "");
  FillCgmOptionBlock(block.data(), "/" + std::string(612, 'd'), "/tmp");
  EXPECT_EQ(field(kCgmOptionConfigFolder), "");
}

class CgmImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(engine_.Start(), 0);
    const test::ScratchDir& scratch = engine_.Scratch();
    ASSERT_TRUE(fixtures::WriteCgm(scratch / "drawing.cgm", fixtures::CgmDrawing()));
    ASSERT_TRUE(fixtures::WriteCgm(scratch / "pie.cgm", fixtures::CgmSlantedPie()));
    ASSERT_TRUE(fixtures::WriteCgm(scratch / "cells.cgm", fixtures::CgmCellArrays()));
    // A path past 267 bytes.
    std::string deep = scratch.Path();
    while (deep.size() < 300) {
      deep += "/folder-with-a-long-name";
      std::filesystem::create_directory(deep);
    }
    longPath_ = deep + "/drawing.cgm";
    std::filesystem::copy_file(scratch / "drawing.cgm", longPath_);
    // System identifiers are literals of at most 240 characters: the deep document names its
    // picture relative to itself.
    std::ofstream(deep + "/deep.sgm") << "<!DOCTYPE doc [\n<!NOTATION CGM SYSTEM>\n"
                                         "<!ENTITY deep SYSTEM \"drawing.cgm\" NDATA CGM>\n"
                                         "<!ELEMENT doc - - (#PCDATA)>\n]>\n<doc>x</doc>\n";
    deepDoc_ = deep + "/deep.sgm";
    const std::vector<uint8_t> drawing = fixtures::CgmDrawing();
    const std::string text(drawing.begin(), drawing.end());
    scratch.WriteFile("cut.cgm", text.substr(0, text.size() / 2));
    scratch.WriteFile("clear.cgm", "BEGMF 'clear text';\nENDMF;\n");
    scratch.WriteFile("doc.sgm",
                      "<!DOCTYPE doc [\n<!NOTATION CGM SYSTEM>\n"
                      "<!ENTITY drawing SYSTEM \"drawing.cgm\" NDATA CGM>\n"
                      "<!ENTITY pie SYSTEM \"pie.cgm\" NDATA CGM>\n"
                      "<!ENTITY cells SYSTEM \"cells.cgm\" NDATA CGM>\n"
                      "<!ENTITY cut SYSTEM \"cut.cgm\" NDATA CGM>\n"
                      "<!ENTITY clear SYSTEM \"clear.cgm\" NDATA CGM>\n"
                      "<!ELEMENT doc - - (#PCDATA)>\n]>\n<doc>x</doc>\n");
    const VmWord handle = VmLoadDoc((scratch / "doc.sgm").c_str(), nullptr, 0, nullptr, 0);
    doc_ = engine_.Context()->Handles().LookupDocHandle(static_cast<uint32_t>(handle));
    ASSERT_NE(doc_, nullptr);
  }
  void TearDown() override { engine_.Stop(); }
  ExtId* Entity(const char* name) { return doc_->FindEntity(name)->GetExtId(); }
  // The pixel at VDC (x, y) of a 1000 x 600 drawing after painting the entity at its natural size
  // (576 x 345), the ground grey.
  std::function<uint32_t(int, int)> Painted(const char* name) {
    HostContext* host = engine_.Context();
    CachedGraphic* graphic = host->GetGraphicCache()->AcquireInDoc(*host->GetNotationTable(), doc_, Entity(name), true);
    auto* metafile = dynamic_cast<MetafileGraphic*>(graphic);
    if (!metafile) return nullptr;
    auto device = std::make_shared<test::BitmapDevice>(576, 345, gdi::RGB(128, 128, 128));
    std::unique_ptr<PlacedImage> placed(metafile->CreatePlacement(*device));
    placed->Paint(*device, 0, 0, false);
    placed.reset();
    graphic->ReleaseUse();
    return [device](int x, int y) { return device->Pixel(x * 576 / 1000, (600 - y) * 576 / 1000); };
  }

  test::TestEngine engine_;
  SgmlDoc* doc_ = nullptr;
  std::string longPath_;
  std::string deepDoc_;
};

TEST_F(CgmImportTest, ADrawingImportsAtSixInchesWideAndDrawsItsShapes) {
  HostContext* host = engine_.Context();
  CachedGraphic* graphic = host->GetGraphicCache()->AcquireInDoc(*host->GetNotationTable(), doc_, Entity("drawing"), true);
  auto* metafile = dynamic_cast<MetafileGraphic*>(graphic);
  ASSERT_NE(metafile, nullptr);
  EXPECT_EQ(metafile->NaturalWidth(), 576);
  EXPECT_EQ(metafile->NaturalHeight(), 345);
  test::BitmapDevice device(576, 345, gdi::RGB(128, 128, 128));
  std::unique_ptr<PlacedImage> placed(metafile->CreatePlacement(device));
  placed->Paint(device, 0, 0, false);
  // VDC (x, y) shows at (x, 600 - y) x 0.576.
  auto at = [&](int x, int y) { return device.Pixel(x * 576 / 1000, (600 - y) * 576 / 1000); };
  EXPECT_EQ(at(10, 590), 0xFFFFFFu);   // the ground
  EXPECT_EQ(at(150, 100), 0x0000FFu);  // the polygon
  EXPECT_EQ(at(400, 150), 0xFFFF00u);  // the rectangle
  EXPECT_EQ(at(700, 150), 0xFF0000u);  // the circle
  EXPECT_EQ(at(200, 450), 0x00A000u);  // the ellipse
  EXPECT_EQ(at(250, 350), 0x000000u);  // the thick polyline
  placed.reset();
  graphic->ReleaseUse();
}

// An elliptical arc follows its conjugate diameters: the pie reaches 0.85 of the way along the
// long one (past the radius a circle through both ends would have) and not back past the centre.
TEST_F(CgmImportTest, AnEllipticalArcFollowsItsConjugateDiameters) {
  const auto at = Painted("pie");
  ASSERT_TRUE(at);
  EXPECT_EQ(at(581, 389), 0xFF0000u);  // c + 0.85 a + 0.1 b
  EXPECT_EQ(at(518, 342), 0xFF0000u);  // c + 0.3 a + 0.3 b
  EXPECT_EQ(at(450, 250), 0xFFFFFFu);  // c - 0.5 a
  EXPECT_EQ(at(472, 368), 0xFFFFFFu);  // c + 0.2 a + 1.2 b, past the ellipse
}

// Cell arrays, packed and as runs, land cell by cell where their corners put them.
TEST_F(CgmImportTest, CellArraysDrawEachCellInItsPlace) {
  const auto at = Painted("cells");
  ASSERT_TRUE(at);
  const struct {
    int x, y;
    uint32_t color;
  } cells[] = {
      {150, 450, 0xFF0000u}, {250, 450, 0x00FF00u}, {350, 450, 0x0000FFu},  // packed, first row
      {150, 350, 0x000000u}, {250, 350, 0xFFFF00u}, {350, 350, 0x00FFFFu},  // second row below
      {675, 150, 0xFF0000u}, {675, 250, 0xFF0000u}, {675, 350, 0x0000FFu},  // runs, first row up
      {825, 150, 0x00A000u}, {825, 350, 0x00A000u},                         // second row right
      {50, 450, 0xFFFFFFu},  {950, 250, 0xFFFFFFu},                         // the ground
  };
  for (const auto& cell : cells) EXPECT_EQ(at(cell.x, cell.y), cell.color) << cell.x << "," << cell.y;
}

TEST_F(CgmImportTest, LongPathsGoThroughADescriptorAndBadFilesGiveNothing) {
  CgmFilter filter(kFilterPath);
  EXPECT_EQ(filter.Load(), 2);
  std::array<uint8_t, 276> record;
  OpenFd keep;
  ASSERT_TRUE(MakeCgmFileRecord(longPath_, record, keep));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data() + 8)), "/proc/self/fd/" + std::to_string(keep.fd));
  const VmWord handle = VmLoadDoc(deepDoc_.c_str(), nullptr, 0, nullptr, 0);
  SgmlDoc* deepDoc = engine_.Context()->Handles().LookupDocHandle(static_cast<uint32_t>(handle));
  ASSERT_NE(deepDoc, nullptr);
  std::unique_ptr<CachedGraphic> deep(filter.Import(deepDoc->FindEntity("deep")->GetExtId()));
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->NaturalWidth(), 576);
  deep->ReleaseUse();
  EXPECT_EQ(filter.Import(Entity("cut")), nullptr);
  EXPECT_EQ(filter.Import(Entity("clear")), nullptr);
  CgmFilter absent(engine_.Scratch() / "libcgmimp32.so");
  EXPECT_EQ(absent.Load(), 0);
  EXPECT_EQ(absent.Import(Entity("drawing")), nullptr);
}

// A filter whose version names no known form.
class UnknownVersionFilter : public CgmFilter {
 public:
  using CgmFilter::CgmFilter;
  int finds = 0;

 protected:
  void* Find(sys::LibraryHandle library, const char* name) override {
    ++finds;
    if (std::strcmp(name, "CgmFilterFileVersion") == 0)
      return reinterpret_cast<void*>(+[]() -> uint32_t { return 0x001F0000; });
    return CgmFilter::Find(library, name);
  }
};

TEST_F(CgmImportTest, AnUnknownVersionMakesCgmAbsentForGood) {
  UnknownVersionFilter filter(kFilterPath);
  EXPECT_EQ(filter.Load(), 0);
  EXPECT_EQ(filter.Import(Entity("drawing")), nullptr);
  EXPECT_EQ(filter.finds, 1);
}

// A metafile's cell arrays take at most a sixth of a picture's budget between them (32 MiB): of
// three 2,000 x 2,000 arrays (12 MB of picture each) the third is left out, and the filter tells
// how many were and the first one's size (which the engine shows as message 44); two pass.
TEST(CgmCellArrayTest, ArraysPastTheMetafilesTotalAreLeftOutAndTold) {
  test::ScratchDir scratch;
  void* library = dlopen(kFilterPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto info = reinterpret_cast<CgmGetFilterInfo>(dlsym(library, "GetFilterInfo"));
  auto import = reinterpret_cast<CgmImportGR>(dlsym(library, "ImportGR"));
  auto leftOut = reinterpret_cast<CgmxLeftOut>(dlsym(library, "CGMX_left_out"));
  ASSERT_TRUE(info && import && leftOut);
  void* block = nullptr;
  int32_t flags = 0;
  ASSERT_EQ(info(1, "test", &block, &flags), 1);
  // Three arrays; then a drawing without any, after which none is told.
  for (const auto& [arrays, left] : {std::pair{3, 1}, std::pair{0, 0}}) {
    SCOPED_TRACE(arrays);
    const std::string path = scratch / ("arrays" + std::to_string(arrays) + ".cgm");
    ASSERT_TRUE(fixtures::WriteCgm(path, fixtures::CgmRunCodedCellArrays(arrays, 2000, 2000)));
    std::array<uint8_t, kCgmFileRecordBytes> record{};
    std::memcpy(record.data() + kCgmFileRecordPath, path.c_str(), path.size() + 1);
    CgmImportResult result{};
    ASSERT_EQ(import(0, record.data(), &result, block), 0);
    gdi::DeleteMetaFile(result.metafile);
    int64_t width = 0, height = 0;
    EXPECT_EQ(leftOut(&width, &height), left);
    EXPECT_EQ(width, left ? 2000 : 0);
    EXPECT_EQ(height, left ? 2000 : 0);
  }
  dlclose(library);
}

}  // namespace
}  // namespace vm
