// What external data entities, icon elements and widgets show in a line: the item each entity
// reference chooses, the launch icon's command, the placeholder frame, a picture's mouse
// gestures (hotspots, links, regions), fitting and page splits, the icon element's activation,
// the widget's frame, and the graphic uses the boxes hold across a reload.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "layout/BoxFactory.h"
#include "layout/BuiltinIconBox.h"
#include "layout/CharFormat.h"
#include "layout/CurrentView.h"
#include "layout/DisplayNode.h"
#include "layout/EntityItems.h"
#include "layout/EntityRefBox.h"
#include "layout/FormatKey.h"
#include "layout/Graphic.h"
#include "layout/GraphicBox.h"
#include "layout/GraphicItem.h"
#include "layout/GraphicReplaced.h"
#include "layout/LayoutHost.h"
#include "layout/MouseTrack.h"
#include "layout/PictureHost.h"
#include "layout/PlacedGraphic.h"
#include "layout/PrintLayoutDepth.h"
#include "layout/RecordingDevice.h"
#include "layout/WebAnchor.h"
#include "layout/WidgetBox.h"
#include "layout/WidgetItem.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/TextMark.h"
#include "sgml/resources/SetupFile.h"
#include "style/StyleHost.h"
#include "support/DocBuilder.h"
#include "support/FixedFontGuard.h"
#include "support/StubLayoutView.h"
#include "support/TestContext.h"

namespace vm {
namespace {

using Log = std::vector<std::string>;

// The separator goes between entries only, so an empty log gives an empty string, which the tests
// compare against.
std::string Joined(const Log& log) {
  std::string out;
  for (const std::string& line : log) out += (out.empty() ? "" : "; ") + line;
  return out;
}

// A graphic of 300 by 100 that counts its uses. The count starts at 0 and reaching 0 again frees
// nothing, since the tests keep these objects on the stack and read the count afterwards.
class TestGraphic : public Graphic {
 public:
  int32_t NaturalWidth() override { return 300; }
  int32_t NaturalHeight() override { return 100; }
  void AddUse() override { ++uses; }
  void ReleaseUse() override { --uses; }
  // The graphic places nothing itself; the renderers come from the view's RendererForKey.
  PlacedGraphic* PlaceOnDevice(ViewWnd*) override { return nullptr; }
  int uses = 0;
};

class TestAnchor : public WebAnchor {
 public:
  explicit TestAnchor(Log& log) : log_(log) {}
  WebFace* Web() override { return nullptr; }
  void Follow(LayoutView*) override { log_.push_back("follow anchor"); }

 private:
  Log& log_;
};

// A hotspot of the picture with an anchor, an element, or neither.
class TestHotspot : public Hotspot {
 public:
  explicit TestHotspot(const GraphicRegion& rect) : Hotspot(rect) {}
  WebAnchor* Anchor() const override { return anchor; }
  ElemNode* Element() const override { return element; }
  // Both targets start as null, which is the case of a hotspot that leads nowhere.
  WebAnchor* anchor = nullptr;
  ElemNode* element = nullptr;
};

// A renderer of fixed size whose one hotspot covers the top left quarter; it records what the
// items ask of it. Its display rectangle is where it was last drawn.
class TestRenderer : public PlacedGraphic {
 public:
  // The size members are public and change when the renderer shrinks, so later questions about its
  // extent get the new size.
  TestRenderer(Log& log, int width, int height, int descent)
      : width(width), height(height), descent(descent), log_(log) {}
  int32_t Height() override { return height; }
  int32_t Descent() override { return descent; }
  int32_t Width() override { return width; }
  void Draw(int x, int y, bool highlighted) override {
    log_.push_back("draw " + std::to_string(x) + "," + std::to_string(y) + (highlighted ? " pressed" : ""));
    // A pressed draw is logged but does not move the display rectangle; hit testing goes on from
    // the last ordinary draw.
    if (!highlighted) dispX = x, dispY = y;
  }
  void Release() override { log_.push_back("release renderer"); }
  // The lower bound that the shrinking test reaches when a line is narrower still.
  int32_t MinWidth() const override { return 8; }
  void ShrinkToWidth(int w) override {
    log_.push_back("shrink width " + std::to_string(w));
    // The height must be worked out before the width is overwritten. Division rounds down: 300 by
    // 100 shrunk to a width of 100 becomes 33 high.
    height = height * w / width;
    width = w;
  }
  void ShrinkToHeight(int h) override {
    log_.push_back("shrink height " + std::to_string(h));
    // The same order the other way round: shrunk to a height of 70, the width becomes 300 * 70 /
    // 100 = 210.
    width = width * h / height;
    height = h;
  }
  void SetOutlinesShown(bool shown) override { log_.push_back(shown ? "outlines on" : "outlines off"); }
  int32_t DisplayX() const override { return dispX; }
  int32_t DisplayY() const override { return dispY; }
  int32_t DisplayWidth() const override { return width; }
  int32_t DisplayHeight() const override { return height; }
  Hotspot* HotspotAt(int x, int y) const override {
    // Without a hotspot there is nothing to hit, and a size of zero would divide by zero below.
    if (!hotspot || width == 0 || height == 0) return nullptr;
    // The point is taken relative to the last drawn position and scaled to the hotspot grid, so
    // hits follow the picture when it moves or shrinks.
    const int gx = (x - dispX) * Hotspot::kGrid / width;
    const int gy = (y - dispY) * Hotspot::kGrid / height;
    return hotspot->Contains(gx, gy) ? hotspot.get() : nullptr;
  }
  void SelectHotspot(Hotspot* h) override {
    log_.push_back(h ? "select hotspot" : "select none");
    selected = h;
  }
  // Returns the hotspot that was selected and leaves none, so the caller can still follow it.
  Hotspot* DeselectHotspot() override {
    log_.push_back("deselect hotspot");
    Hotspot* was = selected;
    selected = nullptr;
    return was;
  }
  Hotspot* Selected() const override { return selected; }
  void XorHotspotOutline(const Hotspot&) override { log_.push_back("xor hotspot"); }

  int width;
  int height;
  int descent;
  int dispX = 0;
  int dispY = 0;
  std::unique_ptr<TestHotspot> hotspot;
  Hotspot* selected = nullptr;

 private:
  Log& log_;
};

// The view the items are laid out and clicked in: its options, the renderers it hands out, and a
// record of what it is asked.
class TestView : public test::StubLayoutView {
 public:
  explicit TestView(Log& log) : log_(log) {}
  SgmlDoc* Document() override { return document; }
  DisplayNode* Display() override { return display; }
  // The key is ignored: there is one renderer for each graphic, and a graphic that no test
  // registered gets null.
  PlacedGraphic* RendererForKey(Graphic* graphic, const void*) override {
    auto found = renderers.find(graphic);
    return found == renderers.end() ? nullptr : found->second;
  }
  bool ParkEmbedded(PlacedGraphic*, const void*) override { return false; }
  void DrawBackground(int l, int t, int r, int b) override {
    log_.push_back("background " + std::to_string(l) + "," + std::to_string(t) + "," +
                   std::to_string(r) + "," + std::to_string(b));
  }
  uint16_t PictureOptions() override { return options; }
  void ClearSelection() override { log_.push_back("clear selection"); }
  // The view takes over the region, which ends with this call, so its numbers go into the log.
  // They are in grid units, not in pixels.
  void HiliteRegion(ExtId* entity, std::unique_ptr<Hotspot> region) override {
    const GraphicRegion& r = region->Rect();
    log_.push_back("hilite " + std::string(entity ? "entity " : "none ") + std::to_string(r.x) + " " +
                   std::to_string(r.y) + " " + std::to_string(r.w) + " " + std::to_string(r.h));
  }
  int ActivateGraphic(ExtId*) override {
    log_.push_back("activate graphic");
    // Nonzero tells the item that the view has dealt with the activation and that it must do
    // nothing more.
    return hostHandles;
  }
  void LaunchProgram(const std::vector<std::string>& argv, ExtId*) override {
    std::string line = "launch";
    // Brackets show where each argument ends, so a blank inside a file name can be told from a
    // break between arguments.
    for (const std::string& arg : argv) line += " [" + arg + "]";
    log_.push_back(line);
  }
  int ShowGraphic(ExtId* entity, const GraphicRegion* region) override {
    log_.push_back(std::string("show graphic ") + (entity ? "entity" : "none") + (region ? " region" : ""));
    return 1;
  }
  void OpenDisplay(SgmlDoc*, ElemNode* element, DisplayNode*, int32_t, int) override {
    log_.push_back(std::string("open display ") + element->TypeNameText());
  }
  void BringToFront() override { log_.push_back("bring to front"); }

  SgmlDoc* document = nullptr;
  DisplayNode* display = nullptr;
  uint16_t options = 0;
  int hostHandles = 0;
  std::map<Graphic*, PlacedGraphic*> renderers;

 private:
  Log& log_;
};

// The context as layout, the style sheet's graphic uses and pictures see it.
class TestHost : public test::TestContext, public LayoutHost, public StyleHost, public PictureHost {
 public:
  explicit TestHost(Log& log) : log_(log) {}
  // TestHost has three host interfaces among its bases, and each cast names the one to hand out.
  // Kinds it does not serve get null.
  ModuleHost* Host(HostKind kind) override {
    if (kind == HostKind::kLayout) return static_cast<LayoutHost*>(this);
    if (kind == HostKind::kStyle) return static_cast<StyleHost*>(this);
    if (kind == HostKind::kPicture) return static_cast<PictureHost*>(this);
    return nullptr;
  }
  SetupEntry* FindSetupByPublicId(const char* publicId) override { return Find(byPublicId, publicId); }
  SetupEntry* FindSetupByName(const char* name) override { return Find(byName, name); }
  IconMetrics BuiltinIconMetrics(int icon) override {
    // Only the default icon has an extent: 16 high, 12 wide and 2 below the baseline. The ascent
    // of 14 in the tests is 16 - 2.
    return icon == kIconDefault ? IconMetrics{16, 12, 2} : IconMetrics{};
  }
  void ResolveLinkEnds(LayoutView*, SgmlDoc*, ElemNode* element, int flag) override {
    log_.push_back(std::string("link ends ") + element->TypeNameText() + " " + std::to_string(flag));
  }
  // Releases and additions go straight to the graphic's count, so a use taken and not given back
  // shows in the tests.
  void ReleaseGraphic(Graphic* graphic) override { graphic->ReleaseUse(); }
  void AddGraphicUse(Graphic* graphic) override { graphic->AddUse(); }
  // On success the caller receives a use of its own and must give it back; null is how a picture
  // that fails to load looks.
  Graphic* AcquireEntityGraphic(SgmlDoc*, ExtId*) override {
    if (!entityGraphic) return nullptr;
    entityGraphic->AddUse();
    return entityGraphic;
  }
  Graphic* AcquireWidgetGraphic(SgmlDoc*, ElemNode* element, const FormatKey* format) override {
    // Logged before the graphic is checked, so that failed attempts show as well and the tests can
    // count how often a box tries to load.
    log_.push_back(std::string("acquire widget ") + element->TypeNameText() + " " + format->Text());
    if (!widgetGraphic) return nullptr;
    widgetGraphic->AddUse();
    return widgetGraphic;
  }
  std::optional<std::string> EntityFile(ExtId*) override { return file; }
  void LaunchCommand(const std::vector<std::string>&) override {}
  int ShowGraphicRegion(SgmlDoc*, ExtId*, const GraphicRegion*) override { return 0; }
  void ShowFormatted(SgmlDoc*, ElemNode*, DisplayNode*, int32_t, int) override {}

  std::map<std::string, SetupEntry*> byPublicId;
  std::map<std::string, SetupEntry*> byName;
  Graphic* entityGraphic = nullptr;
  Graphic* widgetGraphic = nullptr;
  std::optional<std::string> file;

 private:
  static SetupEntry* Find(const std::map<std::string, SetupEntry*>& table, const char* key) {
    // A notation may have no public identifier, and a std::string must not be built from a null
    // pointer, so a null key is looked up as an empty one.
    auto found = table.find(key ? key : "");
    return found == table.end() ? nullptr : found->second;
  }
  Log& log_;
};

// The key owns its name, so the pointer from Text stays good for as long as the key does.
class NamedKey : public FormatKey {
 public:
  explicit NamedKey(std::string name) : name_(std::move(name)) {}
  const char* Text() const override { return name_.c_str(); }

 private:
  std::string name_;
};

class PictureItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The notation and the entity must exist before the text is built, because the text refers to
    // the entity by name.
    auto* entity = new ExternalEntity(nullptr, nullptr, "brake", "brake.bmp", nullptr, kExtGeneralEntity);
    notation_ = dtd_->AddNotation(MakeCounted<Notation>("BMP"));
    notation_->SetPublicId("-//X//NOTATION BMP//EN");
    // With this type and a notation, a reference to the entity stands for external data and not
    // for text to be read.
    entity->SetType(kReservedNdata);
    entity->SetNotation(notation_);
    doc_->AddEntity(entity);
    // The text "ab" is passed over by FirstChild, which gives the element L. F and W follow as its
    // siblings.
    root_ = test::BuildDoc(*dtd_, *doc_, "<R>ab<L>x{ENT:brake}y</L><F>{ENT:brake}</F><W>knob</W></R>");
    link_ = root_->FirstChild();
    figure_ = link_->NextSibling();
    widget_ = figure_->NextSibling();
    // The marks come in document order, so the first reference is the one in L and the second the
    // one in F. Ref picks by these places, and the assertion guards its indexes.
    for (TextMark* mark = doc_->Marks().First(); mark; mark = mark->NextMark()) {
      if (mark->Kind() == TextMark::kEntityRef) refs_.push_back(mark);
    }
    ASSERT_EQ(refs_.size(), 2u);
    view_.document = doc_;
    // The view becomes current last, once it has its document.
    current_.emplace(&view_, &device_);
  }
  void TearDown() override {
    // The order matters: items refer to boxes and hand their renderers back while the view is
    // still current, boxes refer to the document's marks, and the document goes before the DTD it
    // was built on.
    items_.DeleteAll();
    current_.reset();
    boxes_.DeleteAll();
    doc_->Release();
    dtd_->Release();
  }

  // Makes a box for the reference in L or in F, optionally with a style icon. The memory is the
  // arena's, and the list runs the destructors.
  EntityRefBox* Ref(bool inLink, Graphic* icon = nullptr) {
    TextMark* mark = refs_[inLink ? 0 : 1];
    EntityRefBox* box = MakeEntityRef(arena_, inLink ? link_ : figure_, mark, format_.get(), icon, inLink);
    boxes_.Append(box);
    return box;
  }
  // The entry belongs to entries_, so the pointer put into the host's tables stays good to the end
  // of the test. A null launch text leaves the value unset.
  SetupEntry* Entry(const char* key, const char* launch) {
    entries_.push_back(std::make_unique<SetupEntry>(Atom::Intern(EngineNameTable(), key)));
    if (launch) entries_.back()->SetValue(SetupEntry::kLaunch, launch);
    return entries_.back().get();
  }
  // Replaces the current items by those of the box and expects exactly one. Any item returned by
  // an earlier call is gone afterwards.
  DisplayItem* EmitOne(LayoutBox* box) {
    items_.DeleteAll();
    box->EmitItems(items_);
    EXPECT_TRUE(items_.First() && !items_.First()->Next());
    return static_cast<DisplayItem*>(items_.First());
  }
  // Registers a new renderer for the graphic in place of an earlier one. The earlier one stays
  // alive in renderers_, because an item may still hold it.
  TestRenderer* Renderer(TestGraphic& graphic, int width = 300, int height = 100, int descent = 0) {
    renderers_.push_back(std::make_unique<TestRenderer>(log_, width, height, descent));
    view_.renderers[&graphic] = renderers_.back().get();
    return renderers_.back().get();
  }

  // Declared first, so it outlives the host, the view and the renderers, which hold references to
  // it.
  Log log_;
  TestHost host_{log_};
  test::FixedFontGuard fonts_;
  RecordingDevice device_{96, 96};
  TestView view_{log_};
  std::optional<ScopedCurrentView> current_;
  Arena arena_;
  NodeList boxes_;
  NodeList items_;
  // A format is given up through Release and not by delete, hence the deleter.
  std::unique_ptr<CharFormat, void (*)(CharFormat*)> format_{new CharFormat(nullptr, nullptr),
                                                            [](CharFormat* f) { f->Release(); }};
  // The DTD and the document are released by TearDown, not by a smart pointer, which fixes their
  // order after the boxes.
  Dtd* dtd_ = new Dtd;
  SgmlDoc* doc_ = new SgmlDoc;
  Notation* notation_ = nullptr;
  ElemNode* root_ = nullptr;
  ElemNode* link_ = nullptr;
  ElemNode* figure_ = nullptr;
  ElemNode* widget_ = nullptr;
  std::vector<TextMark*> refs_;
  std::vector<std::unique_ptr<SetupEntry>> entries_;
  std::vector<std::unique_ptr<TestRenderer>> renderers_;
};

// Names the class of an item; for an icon the kind number is added, since several rows below
// differ in nothing else.
std::string KindOf(DisplayItem* item) {
  if (auto* icon = dynamic_cast<EntityIconItem*>(item)) return "icon " + std::to_string(icon->Kind());
  if (dynamic_cast<PictureItem*>(item)) return "picture";
  if (dynamic_cast<EntityPlaceholderItem*>(item)) return "placeholder";
  return "other";
}

TEST_F(PictureItemsTest, ReferencesChooseTheirItem) {
  TestGraphic picture;
  TestGraphic icon;
  Renderer(picture);
  // The rows walk down the order of choice: a setup entry by public identifier, one by name, the
  // style's icon, the picture itself, and the placeholder when the picture does not load. An entry
  // with LAUNCH text gives icon 2, one without it icon 0.
  struct Row {
    const char* name;
    const char* publicKey;  // a SETUP entry under the notation's public identifier
    const char* nameKey;    // one under its name
    const char* launch;     // the entry's LAUNCH text, or none
    bool styleIcon;
    bool loads;
    const char* kind;
  } rows[] = {
      {"public identifier with LAUNCH", "-//X//NOTATION BMP//EN", nullptr, "xdg-open \\file", false, true, "icon 2"},
      {"public identifier first", "-//X//NOTATION BMP//EN", "BMP", nullptr, false, true, "icon 0"},
      {"name only, no LAUNCH", nullptr, "BMP", nullptr, false, true, "icon 0"},
      {"name only, LAUNCH, with a style icon", nullptr, "BMP", "viewer", true, true, "icon 2"},
      {"no entry, a style icon", nullptr, nullptr, nullptr, true, true, "icon 3"},
      {"no entry, a picture", nullptr, nullptr, nullptr, false, true, "picture"},
      {"no entry, the picture fails", nullptr, nullptr, nullptr, false, false, "placeholder"},
  };
  for (const Row& row : rows) {
    host_.byPublicId.clear();
    host_.byName.clear();
    if (row.publicKey) host_.byPublicId[row.publicKey] = Entry(row.publicKey, row.launch);
    // When both keys are present, the name's entry gets a LAUNCH text and the public one has none.
    // Getting icon 0 and not 2 then proves that the public identifier was looked up first.
    if (row.nameKey) host_.byName[row.nameKey] = Entry(row.nameKey, row.publicKey ? "other" : row.launch);
    host_.entityGraphic = row.loads ? &picture : nullptr;
    EntityRefBox* box = Ref(false, row.styleIcon ? &icon : nullptr);
    EXPECT_EQ(KindOf(EmitOne(box)), row.kind) << row.name;
    // The acquired use goes back once the renderer holds its own.
    EXPECT_EQ(picture.uses, 0) << row.name;
    // The box holds the style icon for as long as it lives, even in the row where a setup entry
    // decides the item.
    EXPECT_EQ(icon.uses, row.styleIcon ? 1 : 0) << row.name;
    // The item goes before its box. The box is destroyed by hand because the arena owns the
    // memory; this gives back the icon's use, so the next row with an icon can again expect 1.
    items_.DeleteAll();
    boxes_.Remove(box);
    box->~EntityRefBox();
  }
}

TEST_F(PictureItemsTest, HiddenAndDefaultIconsHaveTheirExtentAndCursor) {
  // An entry without LAUNCH text makes a hidden icon: no extent, no cursor of its own, no mouse
  // press taken and nothing drawn.
  host_.byName["BMP"] = Entry("BMP", nullptr);
  auto* hidden = static_cast<EntityIconItem*>(EmitOne(Ref(false)));
  EXPECT_EQ(hidden->Width() + hidden->Ascent() + hidden->Descent(), 0);
  EXPECT_EQ(hidden->CursorShape(), 0);
  MouseTrack track;
  EXPECT_EQ(hidden->MouseDown(0, 0, track), 0);
  device_.ClearLogs();
  hidden->Paint(0, 20);
  EXPECT_TRUE(device_.Log().empty());

  // With LAUNCH text the same reference becomes a visible icon with the built-in icon's measures.
  host_.byName["BMP"] = Entry("BMP", "viewer \\file");
  auto* launch = static_cast<EntityIconItem*>(EmitOne(Ref(false)));
  EXPECT_EQ(launch->Ascent(), 14);
  EXPECT_EQ(launch->Descent(), 2);
  EXPECT_EQ(launch->Width(), 12);
  EXPECT_EQ(launch->CursorShape(), 13);
  launch->Paint(5, 20);
  // Paint gets the baseline, and the icon is drawn from its top: 20 - 14 = 6.
  EXPECT_EQ(device_.Log().back(), "DrawIcon 12 5 6 masked");
}

TEST_F(PictureItemsTest, LaunchIconRunsItsCommandUnlessTheViewHandlesIt) {
  // In the source each backslash is doubled, so the text itself has a doubled backslash before
  // "opt" and "view"; each such pair comes out as a slash. The \file and \system words are
  // replaced by names.
  host_.byName["BMP"] = Entry("BMP", "\\\\opt\\\\view \\file -t \\system");
  host_.file = "/tmp/a b/brake.bmp";
  DisplayItem* item = EmitOne(Ref(false));
  MouseTrack track;
  // The view reports that it handled the activation, so no program is launched.
  view_.hostHandles = 1;
  item->Activate(&view_, track);
  EXPECT_EQ(Joined(log_), "activate graphic");
  log_.clear();
  view_.hostHandles = 0;
  item->Activate(&view_, track);
  // The file name contains a blank and still arrives as one argument.
  EXPECT_EQ(Joined(log_), "activate graphic; launch [/opt/view] [/tmp/a b/brake.bmp] [-t] [/brake.bmp]");

  // A file the host cannot give stands as "?"; an icon without an entry shows the graphic.
  log_.clear();
  host_.file.reset();
  // The same item as before is activated, so the file is asked for at each activation and not kept
  // from the first.
  item->Activate(&view_, track);
  EXPECT_EQ(Joined(log_), "activate graphic; launch [/opt/view] [?] [-t] [/brake.bmp]");
  host_.byName.clear();
  TestGraphic icon;
  // With no setup entry left, the style's icon decides. This call also deletes the launch item
  // used above.
  DisplayItem* shows = EmitOne(Ref(false, &icon));
  log_.clear();
  shows->Activate(&view_, track);
  EXPECT_EQ(Joined(log_), "activate graphic; show graphic entity");
  // The box holds a use of the icon, a local of this test. It must go before the icon does, and
  // TearDown would run too late for that.
  items_.DeleteAll();
  boxes_.DeleteAll();
}

TEST_F(PictureItemsTest, PlaceholderFramesTheNotationAndEntityLines) {
  // The notation line prefers the public identifier, then the system one, and falls back on the
  // bare name.
  struct Row {
    const char* publicId;
    const char* systemId;
    std::string line;
  } rows[] = {
      {"-//X//NOTATION BMP//EN", "bmpview", "NOTATION PUBLIC \"-//X//NOTATION BMP//EN\""},
      {nullptr, "bmpview", "NOTATION SYSTEM \"bmpview\""},
      {nullptr, nullptr, "NOTATION BMP"},
  };
  for (const Row& row : rows) {
    notation_->SetPublicId(row.publicId);
    notation_->SetSystemId(row.systemId);
    // No graphic is set in the host, so the picture fails to load and the reference becomes a
    // placeholder.
    auto* item = static_cast<EntityPlaceholderItem*>(EmitOne(Ref(false)));
    EXPECT_EQ(item->NotationLine(), row.line);
    EXPECT_EQ(item->EntityLine(), "ENTITY SYSTEM \"brake.bmp\"");
  }
  // This is the item of the last row, the one with the bare name.
  auto* item = static_cast<EntityPlaceholderItem*>(items_.First());
  FontEntry* font = device_.DefaultFont(0, 0);
  const int ascent = font->Ascent();
  const int descent = font->Descent();
  // Two lines of text and 10 units for the borders and gaps. The frame stands on the baseline, and
  // the 2 units of descent leave room for the shadow below it.
  EXPECT_EQ(item->FrameHeight(), 2 * (ascent + descent) + 10);
  EXPECT_EQ(item->Ascent(), item->FrameHeight());
  EXPECT_EQ(item->Descent(), 2);
  EXPECT_EQ(item->Width(), item->FrameWidth() + 4);
  const int w = item->FrameWidth();
  const int h = item->FrameHeight();
  device_.ClearLogs();
  item->Paint(10, 100);
  const std::string all = device_.LogText();
  auto has = [&](const std::string& line) { return all.find(line) != std::string::npos; };
  // Painted at x 10 with the baseline at 100, the frame starts one unit in, at 11, and its bottom
  // edge lies on the baseline.
  EXPECT_TRUE(has("DrawRect 11 " + std::to_string(100 - h) + " " + std::to_string(11 + w) + " 100")) << all;
  // The shadow is a line just below the frame and one just to its right, each starting two units
  // in from the frame's corner.
  EXPECT_TRUE(has("DrawLine 13 101 " + std::to_string(12 + w) + " 101")) << all;
  EXPECT_TRUE(has("DrawLine " + std::to_string(12 + w) + " " + std::to_string(102 - h) + " " +
                  std::to_string(12 + w) + " 101")) << all;
  // The first line stands one line height plus 2 units above the second: the two baselines differ
  // by ascent + descent + 2.
  EXPECT_TRUE(has("DrawText 15 " + std::to_string(100 - 2 * descent - ascent - 5) + " \"NOTATION BMP\"")) << all;
  EXPECT_TRUE(has("DrawText 15 " + std::to_string(100 - descent - 3) + " \"ENTITY SYSTEM")) << all;
  // The device knows the frame's font is selected, so a word after it in the text's font selects
  // that font again instead of drawing in the frame's.
  EXPECT_EQ(device_.CurrentFont(), font);
}

TEST_F(PictureItemsTest, LongPlaceholderAndWidgetLinesAreCut) {
  // Together with "Widget: " the label would be 308 characters. It is cut to 255: 8 for the
  // prefix, 244 of the name and 3 dots.
  const std::string name(300, 'n');
  notation_->SetPublicId(nullptr);
  notation_->SetSystemId(nullptr);
  NamedKey key(name);
  // The host has no widget graphic here, so the box falls back on the frame with its label.
  WidgetBox* box = MakeWidget(arena_, widget_, &key, format_.get());
  boxes_.Append(box);
  auto* widget = static_cast<WidgetItem*>(EmitOne(box));
  EXPECT_EQ(widget->Label().size(), 255u);
  EXPECT_EQ(widget->Label().substr(0, 8), "Widget: ");
  EXPECT_EQ(widget->Label().substr(252), "...");
  // Painted through the device's selection, as the placeholder's frame.
  widget->Paint(0, 40);
  EXPECT_EQ(device_.CurrentFont(), device_.DefaultFont(0, 0));
}

// A gesture over a picture of the given size whose hotspot (with an anchor, with an element, or
// with neither) covers its bottom right quarter: the press, the moves, and the release where the
// last move ended. Points outside the item come as (-1, -1), as the view reports them.
struct Gesture {
  const char* name;
  uint16_t options;
  bool inLink;
  int hotspot;  // 0 anchor, 1 element, 2 neither
  int width;
  int height;
  // Points are relative to the item's top left corner. The first is the press, so the list must
  // not be empty.
  std::vector<std::pair<int, int>> points;
  std::string log;
};

class PictureMouseTest : public PictureItemsTest {
 protected:
  // Runs the gesture as the view's mouse handling does, over an item drawn at (10, 20).
  std::string Run(PictureItem& item, const std::vector<std::pair<int, int>>& points) {
    // Clears what emitting and painting the item wrote, leaving only the gesture's own entries.
    log_.clear();
    MouseTrack track;
    // An item that refuses the press gets no tracking and no activation.
    if (!item.MouseDown(points[0].first, points[0].second, track)) return "not taken";
    // The origin has to match the place where the caller painted the item, or hits would be looked
    // for in the wrong spot.
    track.x = 10;
    track.y = 20 + item.Ascent();
    // The point before the press counts as outside, so the press is treated as entering the item.
    track.prevX = track.prevY = -1;
    track.curX = points[0].first;
    track.curY = points[0].second;
    if (track.IsCurInside()) item.ShowDragFeedback(track);
    // Each move is sorted by whether this point and the last lie inside: entering shows feedback
    // and starts the drag, leaving hides it and ends the drag, a move within asks the item, and a
    // move outside does nothing.
    for (size_t i = 1; i < points.size(); ++i) {
      track.prevX = track.curX;
      track.prevY = track.curY;
      track.curX = points[i].first;
      track.curY = points[i].second;
      const bool inside = track.IsCurInside();
      const bool wasInside = track.IsPrevInside();
      if (inside && !wasInside) {
        item.ShowDragFeedback(track);
        item.DragStarted(track);
      } else if (inside && wasInside) {
        // The item judges whether its feedback still suits the new point; it is hidden only when
        // it does not.
        if (!item.DragFeedbackValid(track)) item.HideDragFeedback(track);
      } else if (!inside && wasInside) {
        item.HideDragFeedback(track);
        item.DragEnded(track);
      }
    }
    // A release activates the item only when the last point is inside, so a drag that ends outside
    // selects nothing. The previous point is set to the current one first, so the item sees the
    // release as standing still.
    if (track.IsCurInside()) {
      track.prevX = track.curX;
      track.prevY = track.curY;
      item.HideDragFeedback(track);
      item.Activate(&view_, track);
    }
    return Joined(log_);
  }
};

TEST_F(PictureMouseTest, GesturesFollowHotspotsAndLinksOrSelectRegions) {
  TestGraphic picture;
  host_.entityGraphic = &picture;
  TestAnchor anchor(log_);
  const uint16_t regions = kViewPictureRegions;
  const std::string hotspotClick = "select hotspot; deselect hotspot; ";
  // Region corners are scaled to a grid of 2048 and rounded up when inexact. Dragging from (0, 0)
  // to (100, 30) on 300 by 100 gives 682.67 and 614.4, so 683 by 615, while (150, 50) gives
  // exactly 1024 by 1024. From (200, 80) to (250, 90) the corners are 1366, 1639 and 1707, 1844,
  // and the size is their difference, 341 by 205.
  const std::vector<Gesture> rows = {
      {"a click on the hotspot follows its anchor", 0, false, 0, 300, 100, {{200, 80}}, hotspotClick + "follow anchor"},
      {"its element is followed as a link", 0, false, 1, 300, 100, {{200, 80}}, hotspotClick + "link ends F 1"},
      {"a hotspot with neither does nothing", 0, false, 2, 300, 100, {{200, 80}}, "select hotspot; deselect hotspot"},
      {"the hotspot wins inside a link", 0, true, 0, 300, 100, {{299, 99}}, hotspotClick + "follow anchor"},
      {"a drag on the hotspot stays on it without regions", 0, false, 0, 300, 100, {{200, 80}, {250, 90}},
       hotspotClick + "follow anchor"},
      {"a drag on the hotspot with regions turns into a region", regions, false, 0, 300, 100,
       {{200, 80}, {250, 90}}, hotspotClick + "clear selection; hilite entity 1366 1639 341 205"},
      {"a click off the hotspot without regions", 0, false, 0, 300, 100, {{20, 10}}, "not taken"},
      {"a drag rounds up inexact grid points", regions, false, 0, 300, 100, {{0, 0}, {100, 30}},
       "clear selection; hilite entity 0 0 683 615"},
      {"exact grid points stay", regions, false, 0, 300, 100, {{0, 0}, {150, 50}},
       "clear selection; hilite entity 0 0 1024 1024"},
      {"a drag upwards to the left", regions, false, 0, 300, 100, {{100, 30}, {0, 0}},
       "clear selection; hilite entity 0 0 683 615"},
      {"a click selects no region", regions, false, 0, 300, 100, {{20, 10}}, "clear selection"},
      {"a drag along one edge selects no region", regions, false, 0, 300, 100, {{20, 10}, {120, 10}},
       "clear selection"},
      {"a drag released outside selects nothing", regions, false, 0, 300, 100, {{0, 0}, {100, 30}, {-1, -1}},
       "clear selection"},
      {"a click in a link follows the link", 0, true, 0, 300, 100, {{20, 10}}, "link ends L 1"},
      {"a drag in a link stays on it without regions", 0, true, 0, 300, 100, {{20, 10}, {60, 30}},
       "link ends L 1"},
      {"a drag in a link with regions becomes a region", regions, true, 0, 300, 100, {{20, 10}, {60, 30}},
       "clear selection; hilite entity 137 205 273 410"},
      {"a picture without extent takes no region", regions, false, 0, 0, 0, {{0, 0}}, "not taken"},
      {"nor a hotspot press", 0, false, 0, 300, 0, {{200, 0}}, "not taken"},
  };
  for (const Gesture& row : rows) {
    // Each row gets a renderer of its own size, registered before the item is emitted; the last
    // two rows test a size of zero.
    TestRenderer* renderer = Renderer(picture, row.width, row.height);
    // Starting at half the grid and half the grid long, it covers the bottom right quarter: the
    // press at (200, 80) scales to (1365, 1638) and hits, (20, 10) misses.
    renderer->hotspot = std::make_unique<TestHotspot>(GraphicRegion{1024, 1024, 1024, 1024, 0});
    if (row.hotspot == 0) renderer->hotspot->anchor = &anchor;
    if (row.hotspot == 1) renderer->hotspot->element = figure_;
    view_.options = row.options;
    auto* item = dynamic_cast<PictureItem*>(EmitOne(Ref(row.inLink)));
    ASSERT_NE(item, nullptr) << row.name;
    // Painting gives the renderer its display position, from which hotspots are found. The place
    // is the one Run assumes.
    item->Paint(10, 20 + item->Ascent());
    EXPECT_EQ(Run(*item, row.points), row.log) << row.name;
  }
}

TEST_F(PictureItemsTest, PicturesAndWidgetsShrinkToLinesAndPages) {
  TestGraphic picture;
  host_.entityGraphic = &picture;
  host_.widgetGraphic = &picture;
  NamedKey key("dial");
  struct Row {
    const char* name;
    uint16_t options;
    bool printFit;
    int fitWidth;  // 0: no fit
    int spaceLeft;
    int pageHeight;  // 0: no split
    int minWidth;
    int width;
    int height;
  } rows[] = {
      {"fixed in a line without the option", 0, false, 100, 0, 0, 300, 300, 100},
      {"shrinks to the line with the option", kViewFitsPictures, false, 100, 0, 0, 8, 100, 33},
      {"never below its minimum", kViewFitsPictures, false, 4, 0, 0, 8, 8, 2},
      {"kept whole on a page without the print option", 0, false, 0, 50, 80, 300, 300, 100},
      {"more than 75 percent left: shrinks to the space left", 0, true, 0, 70, 80, 300, 210, 70},
      {"75 percent or less left: shrinks to a page", 0, true, 0, 60, 80, 300, 240, 80},
      {"fits the space: unchanged", 0, true, 0, 100, 120, 300, 300, 100},
      {"a page of no height appends it unchanged", 0, true, 0, 50, -1, 300, 300, 100},
  };
  for (const Row& row : rows) {
    // Pictures and widgets must follow the same rules, so each row runs for both.
    for (bool widget : {false, true}) {
      Renderer(picture);
      view_.options = row.options;
      // This setting is engine-wide and outlives the test, so it is put back after the loop.
      SetPrintFitGraphics(row.printFit);
      LayoutBox* box = widget ? static_cast<LayoutBox*>(MakeWidget(arena_, widget_, &key, format_.get()))
                              : Ref(false);
      // Ref has already put its box into the list; a widget's box has to be added here.
      if (widget) boxes_.Append(box);
      DisplayItem* item = EmitOne(box);
      const std::string name = std::string(row.name) + (widget ? " (widget)" : " (picture)");
      // Without the fitting option the minimum is the full width of 300; with it, the renderer's
      // own minimum of 8 counts.
      EXPECT_EQ(item->MinWidth(), row.minWidth) << name;
      if (row.fitWidth) item->FitWidth(row.fitWidth);
      if (row.pageHeight) {
        NodeList page;
        // The item must leave its list before the split appends it to the page. It moves back
        // afterwards, so that items_ deletes it and not the local list.
        items_.Remove(item);
        item->SplitToWidth(row.spaceLeft, row.pageHeight, page);
        EXPECT_EQ(page.First(), item) << name;
        page.Remove(item);
        items_.Append(item);
      }
      EXPECT_EQ(item->Width(), row.width) << name;
      EXPECT_EQ(item->Ascent() + item->Descent(), row.height) << name;
    }
  }
  SetPrintFitGraphics(false);
  // The picture and the key are locals of this test, so the items and boxes that use them go
  // before it ends.
  items_.DeleteAll();
  boxes_.DeleteAll();
}

// A display node whose sub-displays are nodes of the same kind.
class SubNode final : public DisplayNode {
 public:
  DisplayKind Kind() override { return DisplayKind::kNode; }
  // Returns itself without counting: a child belongs to its parent's list, and the parent is a
  // local of the test.
  DisplayNode* AddRef() override { return this; }
  SgmlDoc* Document() override { return nullptr; }
  ElemNode* Element() override { return element; }
  DisplayNode* FindCovering(int32_t, int32_t) override { return nullptr; }
  LayoutBox* FirstBox() override { return nullptr; }
  DisplayNode* NewSubDisplay(ElemNode* of, CharFormat*) override {
    // Children are held by pointer, so the address handed out stays good when the vector grows.
    children.push_back(std::make_unique<SubNode>());
    children.back()->element = of;
    return children.back().get();
  }
  ElemNode* element = nullptr;
  std::vector<std::unique_ptr<SubNode>> children;
};

TEST_F(PictureItemsTest, IconElementsShowTheirIconAndOpenOneView) {
  TestGraphic icon;
  SubNode parent;
  // The reference keeps the atom alive for the whole test, while the boxes get the plain pointer.
  CountedRef<Atom> name = Atom::Intern(EngineNameTable(), "note");
  GraphicBox* plain = MakeGraphic(arena_, figure_, format_.get(), &parent, name.Get(), nullptr);
  boxes_.Append(plain);
  // Without the sheet's graphic the box shows the built-in icon itself.
  DisplayItem* item = EmitOne(plain);
  EXPECT_EQ(dynamic_cast<GraphicItem*>(item), nullptr);
  EXPECT_EQ(item->Width(), 12);
  device_.ClearLogs();
  item->Paint(3, 30);
  // The top of the icon is the baseline less its ascent: 30 - 14 = 16.
  EXPECT_EQ(device_.LogText(), "DrawIcon 12 3 16 masked\n");

  // With one, a renderer of the view draws it.
  GraphicBox* drawn = MakeGraphic(arena_, figure_, format_.get(), &parent, name.Get(), &icon);
  boxes_.Append(drawn);
  // The box takes its use when it is made, before any item has been emitted.
  EXPECT_EQ(icon.uses, 1);
  TestRenderer* renderer = Renderer(icon, 20, 10, 2);
  auto* graphicItem = dynamic_cast<GraphicItem*>(EmitOne(drawn));
  ASSERT_NE(graphicItem, nullptr);
  EXPECT_EQ(graphicItem->Renderer(), renderer);
  // The renderer is 10 high with 2 below the baseline, which leaves an ascent of 8.
  EXPECT_EQ(graphicItem->Ascent(), 8);
  EXPECT_EQ(graphicItem->Width(), 20);

  // The first activation opens the sub-display; once a view shows it, it comes to the front.
  MouseTrack track;
  log_.clear();
  // No view shows the sub-display yet, so the view that was clicked is asked to open it.
  graphicItem->Activate(&view_, track);
  EXPECT_EQ(Joined(log_), "open display F");
  Log otherLog;
  // The second view has its own log, which tells which of the two views was called.
  TestView other(otherLog);
  auto* sub = static_cast<SubNode*>(drawn->SubDisplay());
  // From here on the other view shows the sub-display and is registered with it.
  other.display = sub;
  sub->AddView(&other);
  log_.clear();
  graphicItem->Activate(&view_, track);
  // The clicked view is asked for nothing; the view that already shows the element comes forward.
  EXPECT_EQ(Joined(log_), "");
  EXPECT_EQ(Joined(otherLog), "bring to front");
  // The view is destroyed before the parent node that owns the sub-display, so it must be taken
  // off the sub-display's list first.
  sub->RemoveView(&other);
  // The item hands back its renderer, and the box gives back its use of the icon only when it goes
  // itself.
  items_.DeleteAll();
  EXPECT_EQ(Joined(log_), "release renderer");
  boxes_.DeleteAll();
  EXPECT_EQ(icon.uses, 0);
}

TEST_F(PictureItemsTest, WidgetsLoadOnceAndFollowAReload) {
  TestGraphic dial;
  TestGraphic fresh;
  NamedKey key("dial");
  host_.widgetGraphic = &dial;
  Renderer(dial, 40, 20, 4);
  WidgetBox* box = MakeWidget(arena_, widget_, &key, format_.get());
  boxes_.Append(box);
  auto* item = static_cast<WidgetItem*>(EmitOne(box));
  // This deletes the item made on the line above, so the pointer must not be used until it is set
  // again below.
  EmitOne(box);
  // Loaded once: the second emission only makes a new item (the first one's renderer goes).
  EXPECT_EQ(Joined(log_), "acquire widget W dial; release renderer");
  item = static_cast<WidgetItem*>(items_.First());
  EXPECT_NE(item->Renderer(), nullptr);
  EXPECT_EQ(item->Width(), 40);
  EXPECT_EQ(item->Ascent(), 16);
  // The use belongs to the box, not to the items, so two emissions still leave a single one.
  EXPECT_EQ(dial.uses, 1);

  // A reload moves the use; a reload to nothing leaves the box failed, shown as its frame.
  GraphicReplacement toFresh{&dial, &fresh};
  // The notification carries the address of the old and new graphic as a number. The box answers 1
  // when it held the old one and has moved its use to the new one.
  EXPECT_EQ(box->Notify(0, 0, kNotifyGraphicReplaced, reinterpret_cast<intptr_t>(&toFresh)), 1);
  EXPECT_EQ(dial.uses, 0);
  EXPECT_EQ(fresh.uses, 1);
  // The box no longer holds the old graphic named here, so it answers 0 and changes nothing.
  GraphicReplacement other{&dial, &fresh};
  EXPECT_EQ(box->Notify(0, 0, kNotifyGraphicReplaced, reinterpret_cast<intptr_t>(&other)), 0);
  GraphicReplacement toNone{&fresh, nullptr};
  EXPECT_EQ(box->Notify(0, 0, kNotifyGraphicReplaced, reinterpret_cast<intptr_t>(&toNone)), 1);
  EXPECT_EQ(fresh.uses, 0);
  EXPECT_TRUE(box->Failed());
  // The host could still supply a graphic at this point, yet the item has no renderer: a failed
  // box does not try to load again.
  item = static_cast<WidgetItem*>(EmitOne(box));
  EXPECT_EQ(item->Renderer(), nullptr);
  EXPECT_EQ(item->Label(), "Widget: dial");
  FontEntry* font = device_.DefaultFont(0, 0);
  // The label's font gives the extent, with 2 units more above and 3 more below for the frame and
  // its shadow.
  EXPECT_EQ(item->Ascent(), font->Ascent() + 2);
  EXPECT_EQ(item->Descent(), font->Descent() + 3);
  const int w = item->Width();
  const int a = item->Ascent();
  const int d = item->Descent();
  device_.ClearLogs();
  item->Paint(0, 50);
  const std::string all = device_.LogText();
  auto has = [&](const std::string& line) { return all.find(line) != std::string::npos; };
  // The frame ends one unit above the bottom of the item and the shadow line takes that last unit,
  // starting two units in from the left.
  EXPECT_TRUE(has("DrawRect 0 " + std::to_string(50 - a) + " " + std::to_string(w - 2) + " " + std::to_string(50 + d - 1))) << all;
  EXPECT_TRUE(has("DrawLine 2 " + std::to_string(50 + d) + " " + std::to_string(w - 1) + " " + std::to_string(50 + d))) << all;
  EXPECT_TRUE(has("DrawText 2 50 \"Widget: dial\"")) << all;
  // A box never loaded holds nothing; one loaded gives its use back when it goes.
  host_.widgetGraphic = &dial;
  WidgetBox* second = MakeWidget(arena_, widget_, &key, format_.get());
  boxes_.Append(second);
  EmitOne(second);
  // The first box failed and holds nothing, so this one use is the second box's.
  EXPECT_EQ(dial.uses, 1);
  items_.DeleteAll();
  // Taken off the list before it is destroyed by hand, so TearDown does not destroy it again; the
  // memory stays with the arena.
  boxes_.Remove(second);
  second->~WidgetBox();
  EXPECT_EQ(dial.uses, 0);
}

}  // namespace
}  // namespace vm
