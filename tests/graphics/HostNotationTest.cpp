// Pictures the host draws: notation handlers tried in order, the sizes and records they get and
// answer, the host-event objects of elements nobody reads, and placements that survive a host
// procedure re-entering the engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "graphics/CachedGraphic.h"
#include "graphics/GraphicCache.h"
#include "graphics/HostEventGraphic.h"
#include "graphics/HostGraphic.h"
#include "graphics/NotationTable.h"
#include "graphics/PlacedImage.h"
#include "layout/RecordingDevice.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// What the host procedures saw, in call order.
struct HostLog {
  // Host procedures log a name or word number, some followed by arguments split by colons, so
  // "7:88:0" is word 7 for object 88 on window 0. Whole-list comparisons then check the order and
  // the number of calls together.
  std::vector<std::string> calls;
  bool handleLive = false;       // the HTAG or HENT was live during the call
  // The HTAG or HENT the last creation call received. Tests look it up again after the call to
  // check that the engine has withdrawn it.
  VmWord lentHandle = 0;
  VmWord userData = 0;
  std::string maskPath;
  VmHostSize sizeIn{};
  // In order: width, minimum width, height and descent. The minimum of 5 does not reach
  // placements: they are still offered 8, which the entity test checks.
  VmHostSize answerSize{30, 5, 20, 4};
  VmHostDevice device{};
  VmHostRect rect{};
  std::unique_ptr<PlacedImage>* deleteOnPaint = nullptr;  // word 9 deletes it and unloads
  VmWord unloadOnPaint = 0;
};
// The procedures are plain functions with no pointer to the fixture, so they reach the log through
// this global. It must be set before any of them can run, because Note does not check for null.
HostLog* g_log = nullptr;

void Note(const std::string& call) { g_log->calls.push_back(call); }

// Shared body of the element procedures. It copies the offered size before overwriting it with the
// answer, and overwrites it even when the answer is a refusal, so a later handler would show it if
// the engine passed the same record on unrestored.
VmWord ElementCall(const char* name, VmWord answer, VmWord tag, VmWord userData, VmHostSize* size) {
  Note(std::string(name) + "3");
  g_log->lentHandle = tag;
  // The lookup has to happen during the call, since the tag is only lent for that long.
  g_log->handleLive = GetCurrentHost()->Handles().LookupTagHandle(static_cast<uint32_t>(tag)) != nullptr;
  g_log->userData = userData;
  g_log->sizeIn = *size;
  *size = g_log->answerSize;
  return answer;
}
// Answering 0 refuses the element, and the engine goes on to the next handler of the format.
VmWord RefusesElement(VmWord tag, VmWord userData, VmWord size) {
  return ElementCall("A", 0, tag, userData, reinterpret_cast<VmHostSize*>(size));
}
VmWord MakesElement(VmWord tag, VmWord userData, VmWord size) {
  return ElementCall("B", 77, tag, userData, reinterpret_cast<VmHostSize*>(size));
}
// The counterpart for entities, with a fourth argument for the mask file's path. A zero word is
// logged as "none", so a missing mask differs from an empty path.
VmWord MakesEntity(VmWord ent, VmWord userData, VmWord size, VmWord maskPath) {
  Note("2");
  g_log->lentHandle = ent;
  g_log->handleLive = GetCurrentHost()->Handles().LookupEntHandle(static_cast<uint32_t>(ent)) != nullptr;
  g_log->userData = userData;
  g_log->maskPath = maskPath ? reinterpret_cast<const char*>(maskPath) : "none";
  *reinterpret_cast<VmHostSize*>(size) = g_log->answerSize;
  return 88;
}
VmWord Destroy(VmWord object) { return Note("4:" + std::to_string(object)), 0; }
// Shared by the three placement words. It leaves the size record as it came, so the placement
// keeps the offered size. The answer 500 is the placement word that later unplace, paint and width
// calls carry; every placement gets the same one.
VmWord Place(const char* word, VmWord object, VmWord device, VmWord size) {
  Note(std::string(word) + ":" + std::to_string(object) + ":" + std::to_string(device));
  g_log->sizeIn = *reinterpret_cast<VmHostSize*>(size);
  return 500;
}
VmWord PlaceInText(VmWord object, VmWord window, VmWord size) { return Place("5", object, window, size); }
VmWord PlaceForPrint(VmWord object, VmWord dc, VmWord size) { return Place("6", object, dc, size); }
VmWord PlaceOnScreen(VmWord object, VmWord window, VmWord size) { return Place("7", object, window, size); }
VmWord Unplace(VmWord placement) { return Note("8:" + std::to_string(placement)), 0; }
VmWord Paint(VmWord device, VmWord rect, VmWord highlighted) {
  Note("9:" + std::to_string(highlighted));
  // The records are copied because the tests read them after the paint has returned.
  g_log->device = *reinterpret_cast<VmHostDevice*>(device);
  g_log->rect = *reinterpret_cast<VmHostRect*>(rect);
  // Re-enters the engine from inside a paint: the document goes first, then the placement being
  // painted. "9 done" is logged last, so an unplace or destroy call made too early would appear
  // before it.
  if (g_log->deleteOnPaint) {
    VmUnloadDoc(g_log->unloadOnPaint);
    g_log->deleteOnPaint->reset();
    Note("9 done");
  }
  return 0;
}
VmWord Print(VmWord device, VmWord rect) {
  Note("12");
  g_log->device = *reinterpret_cast<VmHostDevice*>(device);
  g_log->rect = *reinterpret_cast<VmHostRect*>(rect);
  return 0;
}
VmWord SetWidth(VmWord placement, VmWord record) {
  auto* width = reinterpret_cast<VmHostWidth*>(record);
  Note("14:" + std::to_string(placement) + ":" + std::to_string(width->requested));
  width->width = width->requested;
  width->height = 0;  // below 1: kept at 1
  return 0;
}

// Turns a procedure of any arity into a handler word. The type is lost here, so the procedure's
// parameters must match what the engine passes for the slot it is stored in.
template <typename F>
VmWord W(F procedure) {
  return reinterpret_cast<VmWord>(procedure);
}

// Builds a handler record whose procedure words are all zero, which means the handler has no such
// procedure. The format is stored as a pointer, so the string must outlive the registration; the
// tests pass literals.
std::vector<VmWord> Record(const char* format, VmWord userData) {
  std::vector<VmWord> record(VM_NOTATION_HANDLER_WORDS, 0);
  record[VM_NH_FORMAT] = reinterpret_cast<VmWord>(format);
  record[VM_NH_USER_DATA] = userData;
  return record;
}

class HostNotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the engine starts and cleared only after it has stopped, so a destroy procedure
    // called while stopping still has a log to write to.
    g_log = &log_;
    ASSERT_NE(engine_.Start(), 0);
    host_ = engine_.Context();
    const test::ScratchDir& scratch = engine_.Scratch();
    // The contents are no real picture. The host procedures never read these files; the mask test
    // compares only the path.
    scratch.WriteFile("pic.plot", "plot");
    scratch.WriteFile("mask.plot", "mask");
    scratch.WriteFile("doc.sgm",
                      "<!DOCTYPE doc [\n<!NOTATION PLOT SYSTEM>\n"
                      "<!ENTITY pic SYSTEM \"pic.plot\" NDATA PLOT>\n"
                      "<!ENTITY mask SYSTEM \"mask.plot\" NDATA PLOT>\n"
                      "<!ELEMENT doc - - (pic*)>\n<!ELEMENT pic - - (#PCDATA)>\n]>\n"
                      "<doc><pic>one</pic><pic>two</pic></doc>\n");
    docHandle_ = VmLoadDoc((scratch / "doc.sgm").c_str(), nullptr, 0, nullptr, 0);
    doc_ = host_->Handles().LookupDocHandle(static_cast<uint32_t>(docHandle_));
    ASSERT_NE(doc_, nullptr);
    cache_ = dynamic_cast<NotationGraphicCache*>(host_->GetGraphicCache());
    ASSERT_NE(cache_, nullptr);
  }
  void TearDown() override {
    engine_.Stop();
    g_log = nullptr;
  }

  // Requests the inline graphic of the n-th pic, counted from 0. The document has two, so n must
  // be 0 or 1. The caller owns one use and has to give it back.
  CachedGraphic* ForElement(const char* format, int n = 0) {
    ElemNode* pic = doc_->Root()->FirstChild();
    while (n-- > 0) pic = pic->NextSibling();
    return cache_->Acquire(doc_, pic, nullptr, host_->GetNotationTable()->InternFormat(format), nullptr, true);
  }
  ExtId* Ent(const char* name) { return doc_->FindEntity(name)->GetExtId(); }
  // Requests the graphic without a document, so it is not tied to doc_. Both names must be
  // declared in the fixture's prolog, because Ent follows the entity it finds without a null
  // check.
  CachedGraphic* ForEntity(const char* format, const char* name, const char* mask) {
    return cache_->Acquire(nullptr, nullptr, Ent(name), host_->GetNotationTable()->InternFormat(format),
                           mask ? Ent(mask) : nullptr, true);
  }

  HostLog log_;
  test::TestEngine engine_;
  HostContext* host_ = nullptr;
  VmWord docHandle_ = 0;
  SgmlDoc* doc_ = nullptr;
  NotationGraphicCache* cache_ = nullptr;
};

// The two records and the request spell the format "plot", "Plot" and "PLOT", so this also checks
// that formats match whatever their case.
TEST_F(HostNotationTest, HandlersOfOneFormatAreAskedInRegistrationOrderWithALentTag) {
  std::vector<VmWord> first = Record("plot", 11);
  first[VM_NH_CREATE_FOR_ELEMENT] = W(RefusesElement);
  std::vector<VmWord> second = Record("Plot", 22);
  second[VM_NH_CREATE_FOR_ELEMENT] = W(MakesElement);
  second[VM_NH_DESTROY] = W(Destroy);
  VmRegisterNotationHandler(first.data());
  VmRegisterNotationHandler(second.data());
  // The records are copies: what the host does with its own later changes nothing.
  first[VM_NH_CREATE_FOR_ELEMENT] = W(MakesElement);
  second.assign(second.size(), 0);

  CachedGraphic* graphic = ForElement("PLOT");
  ASSERT_NE(graphic, nullptr);
  // Had the engine kept pointers to the host's records, the first would by now hold MakesElement
  // and the log would be "B3" alone.
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"A3", "B3"}));
  EXPECT_TRUE(log_.handleLive);
  EXPECT_EQ(host_->Handles().LookupTagHandle(static_cast<uint32_t>(log_.lentHandle)), nullptr);
  EXPECT_EQ(log_.userData, 22);
  // These are the values the second handler was offered. The first had already written 30, 5, 20
  // and 4 into its record, so each handler starts from the defaults again.
  EXPECT_EQ(log_.sizeIn.width, 64);
  EXPECT_EQ(log_.sizeIn.minWidth, 8);
  EXPECT_EQ(log_.sizeIn.height, 64);
  EXPECT_EQ(log_.sizeIn.descent, 0);
  auto* hostDrawn = dynamic_cast<HostGraphic*>(graphic);
  ASSERT_NE(hostDrawn, nullptr);
  EXPECT_EQ(hostDrawn->Object(), 77);
  EXPECT_EQ(graphic->NaturalWidth(), 30);
  EXPECT_EQ(graphic->NaturalHeight(), 20);
  EXPECT_EQ(graphic->Descent(), 4);

  // Destroying the graphic destroys the host's object.
  log_.calls.clear();
  // Giving the last use back leaves the graphic cached; Remove is what deletes it and so triggers
  // word 4.
  graphic->ReleaseUse();
  cache_->Remove(graphic);
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"4:77"}));
}

// Width and height are held to 1 through 32767, and descent to 0 through the clamped height. In
// the first case height -5 becomes 1, and only then is descent 3 cut to 1; against the raw height
// it would have no valid range.
TEST_F(HostNotationTest, AnsweredSizesAreClampedIntoWhatAPictureCanBe) {
  std::vector<VmWord> record = Record("PLOT", 0);
  record[VM_NH_CREATE_FOR_ELEMENT] = W(MakesElement);
  VmRegisterNotationHandler(record.data());
  struct {
    VmHostSize answer;
    int width, height, descent;
  } cases[] = {
      {{0, 8, -5, 3}, 1, 1, 1},
      {{40000, 8, 50000, 60000}, 32767, 32767, 32767},
      {{10, 8, 10, -1}, 10, 10, 0},
      {{10, 8, 10, 11}, 10, 10, 10},
  };
  int n = 0;
  for (const auto& c : cases) {
    log_.answerSize = c.answer;
    // Alternates between the two elements. Since n is already raised when the checks run, a
    // failure message counts cases from 1.
    CachedGraphic* graphic = ForElement("PLOT", n++ % 2);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->NaturalWidth(), c.width) << n;
    EXPECT_EQ(graphic->NaturalHeight(), c.height) << n;
    EXPECT_EQ(graphic->Descent(), c.descent) << n;
    graphic->ReleaseUse();
    // Without this the third case would be served the first case's graphic from the cache, and its
    // handler would not be asked.
    cache_->Remove(graphic);
  }
}

TEST_F(HostNotationTest, OnlyAHandlerWithAnElementProcedureMakesItsFormatInline) {
  std::vector<VmWord> withElement = Record("WITH", 0);
  withElement[VM_NH_CREATE_FOR_ELEMENT] = W(MakesElement);
  std::vector<VmWord> entityOnly = Record("WITHOUT", 0);
  entityOnly[VM_NH_CREATE_FOR_ENTITY] = W(MakesEntity);
  VmRegisterNotationHandler(withElement.data());
  VmRegisterNotationHandler(entityOnly.data());
  struct {
    const char* format;
    // XPM and XBM are inline with no handler registered. An entity procedure alone is not enough,
    // and an unregistered format is not inline.
    bool inlined;
  } cases[] = {{"with", true}, {"WITHOUT", false}, {"XPM", true}, {"XBM", true}, {"OTHER", false}};
  for (const auto& c : cases) EXPECT_EQ(cache_->CanBeInline(c.format), c.inlined) << c.format;
}

TEST_F(HostNotationTest, EntityHandlersGetTheEntityAndTheMaskFileAndDrawThroughTheirWords) {
  std::vector<VmWord> record = Record("PLOT", 33);
  record[VM_NH_CREATE_FOR_ENTITY] = W(MakesEntity);
  record[VM_NH_DESTROY] = W(Destroy);
  record[VM_NH_PLACE_IN_TEXT] = W(PlaceInText);
  record[VM_NH_PLACE_FOR_PRINT] = W(PlaceForPrint);
  record[VM_NH_PLACE] = W(PlaceOnScreen);
  record[VM_NH_UNPLACE] = W(Unplace);
  record[VM_NH_PAINT] = W(Paint);
  record[VM_NH_PRINT] = W(Print);
  record[VM_NH_SET_WIDTH] = W(SetWidth);
  VmRegisterNotationHandler(record.data());

  CachedGraphic* graphic = ForEntity("PLOT", "pic", "mask");
  ASSERT_NE(graphic, nullptr);
  EXPECT_TRUE(log_.handleLive);
  EXPECT_EQ(host_->Handles().LookupEntHandle(static_cast<uint32_t>(log_.lentHandle)), nullptr);
  EXPECT_EQ(log_.userData, 33);
  EXPECT_EQ(log_.maskPath, engine_.Scratch() / "mask.plot");
  // The same entity is served from the cache without asking again.
  log_.calls.clear();
  CachedGraphic* again = ForEntity("PLOT", "pic", "mask");
  EXPECT_EQ(again, graphic);
  // The cache hit took a second use, which goes back at once so that the single release at the end
  // is the last.
  again->ReleaseUse();
  EXPECT_TRUE(log_.calls.empty());

  RecordingDevice screen(96, 96, 200, 100);
  std::unique_ptr<PlacedImage> placed(graphic->CreatePlacement(screen));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"7:88:0"}));
  EXPECT_EQ(log_.sizeIn.width, 30);
  EXPECT_EQ(log_.sizeIn.minWidth, 8);
  EXPECT_EQ(log_.sizeIn.height, 20);
  EXPECT_EQ(log_.sizeIn.descent, 4);
  EXPECT_EQ(placed->Width(), 30);
  EXPECT_EQ(placed->MinWidth(), 8);

  // Painted wholly outside the device: no call. Touching its edge from inside: painted.
  struct {
    // The picture is 30 by 20 on a device of 200 by 100. At x -30 its right edge just meets column
    // 0 and nothing shows; at -29 one column does. Likewise 200 is past the last column, while 199
    // still covers it.
    int x, y;
    bool painted;
  } paints[] = {{-30, 0, false}, {200, 0, false}, {0, -20, false}, {0, 100, false}, {-29, -19, true}, {199, 99, true}};
  for (const auto& p : paints) {
    log_.calls.clear();
    placed->Draw(p.x, p.y, true);
    EXPECT_EQ(!log_.calls.empty(), p.painted) << p.x << "," << p.y;
  }
  // The log still holds the last paint of the loop, the one at 199, 99.
  EXPECT_EQ(log_.device.placement, 500);
  EXPECT_EQ(log_.device.width, 200);
  EXPECT_EQ(log_.device.height, 100);
  EXPECT_EQ(log_.rect.x, 199);
  EXPECT_EQ(log_.rect.width, 30);
  EXPECT_EQ(log_.rect.height, 20);

  // Without a reset procedure a reset asks for the natural width; the host's height 0 is 1.
  log_.calls.clear();
  static_cast<PlacedHostGraphic&>(*placed).SetWidth(12);
  EXPECT_EQ(placed->Width(), 12);
  EXPECT_EQ(placed->Height(), 1);
  static_cast<PlacedHostGraphic&>(*placed).ResetSize();
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"14:500:12", "14:500:30"}));

  // In text, through its own word.
  log_.calls.clear();
  std::unique_ptr<PlacedImage> inText(graphic->CreatePlacementInText(screen, nullptr));
  ASSERT_NE(inText, nullptr);
  inText.reset();
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"5:88:0", "8:500"}));

  // Print placements get the sizes in printer pixels and print without a window.
  RecordingDevice printer(300, 300, 2400, 3300);
  log_.calls.clear();
  std::unique_ptr<PlacedImage> printed(graphic->CreatePrintPlacement(printer));
  ASSERT_NE(printed, nullptr);
  // Sizes scale by 300/96 and are cut to whole pixels: 30 gives 93.75, so 93; 8 gives 25; 20 gives
  // 62.5, so 62; 4 gives 12.5, so 12.
  EXPECT_EQ(log_.sizeIn.width, 93);
  EXPECT_EQ(log_.sizeIn.minWidth, 25);
  EXPECT_EQ(log_.sizeIn.height, 62);
  EXPECT_EQ(log_.sizeIn.descent, 12);
  printed->PrintAt(printer, 10, 20);
  EXPECT_EQ(log_.device.window, 0);
  EXPECT_EQ(log_.rect.x, 10);
  EXPECT_EQ(log_.rect.y, 20);

  // Placements end before the object.
  log_.calls.clear();
  // Each placement holds a use of the graphic, so both must go before the release and Remove below
  // can end the object.
  printed.reset();
  placed.reset();
  graphic->ReleaseUse();
  cache_->Remove(graphic);
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"8:500", "8:500", "4:88"}));
}

TEST_F(HostNotationTest, AHandlerThatUnloadsTheDocumentWhilePaintingLeavesNothingDangling) {
  std::vector<VmWord> record = Record("PLOT", 0);
  record[VM_NH_CREATE_FOR_ELEMENT] = W(MakesElement);
  record[VM_NH_DESTROY] = W(Destroy);
  record[VM_NH_PLACE] = W(PlaceOnScreen);
  record[VM_NH_UNPLACE] = W(Unplace);
  record[VM_NH_PAINT] = W(Paint);
  VmRegisterNotationHandler(record.data());
  CachedGraphic* graphic = ForElement("PLOT");
  ASSERT_NE(graphic, nullptr);
  RecordingDevice screen(96, 96, 200, 100);
  std::unique_ptr<PlacedImage> placed(graphic->CreatePlacement(screen));
  ASSERT_NE(placed, nullptr);
  graphic->ReleaseUse();  // the placement's use is the last

  // Word 9 unloads the document (its inline graphic is orphaned) and deletes the placement, as
  // a closing view would: the placement ends once the paint returns, then the graphic.
  log_.calls.clear();
  log_.deleteOnPaint = &placed;
  log_.unloadOnPaint = docHandle_;
  // Paint empties the unique_ptr while Draw is still running, so the call goes through a plain
  // pointer. It must not be used after Draw returns, as the placement is gone by then.
  PlacedImage* painting = placed.get();
  painting->Draw(5, 5, false);
  EXPECT_EQ(placed, nullptr);
  // No "8" or "4" stands between "9:0" and "9 done": the deletion asked for inside the paint is
  // held back until the procedure has returned.
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"9:0", "9 done", "8:500", "4:77"}));
  EXPECT_EQ(cache_->Count(), 0u);
}

TEST_F(HostNotationTest, ElementsNobodyReadsGoToTheHostsEventsAndLiveOnlyInText) {
  // With no handler registered for the format, the engine asks by event. The answer 55 becomes the
  // object word, and 0 refuses the element.
  engine_.Listen(VM_EV_HOST_GRAPHIC_FORMAT, [](const test::RecordedEvent& event) -> VmWord {
    // Only a live HTAG and the format name come with the event.
    const bool live = GetCurrentHost()->Handles().LookupTagHandle(static_cast<uint32_t>(event.a)) != nullptr;
    return live && std::string(reinterpret_cast<const char*>(event.b)) == "SHOWN" ? 55 : 0;
  });
  // A refusal gives no graphic, but the host was still asked once.
  EXPECT_EQ(ForElement("REFUSED"), nullptr);
  ASSERT_EQ(engine_.EventsOf(VM_EV_HOST_GRAPHIC_FORMAT).size(), 1u);

  CachedGraphic* graphic = ForElement("SHOWN");
  ASSERT_NE(graphic, nullptr);
  auto* hostDrawn = dynamic_cast<HostEventGraphic*>(graphic);
  ASSERT_NE(hostDrawn, nullptr);
  EXPECT_EQ(hostDrawn->Object(), 55);
  EXPECT_EQ(graphic->NaturalWidth(), 64);
  EXPECT_EQ(graphic->NaturalHeight(), 64);

  // Never in a graphic view nor in print.
  RecordingDevice screen(96, 96, 200, 100);
  EXPECT_EQ(graphic->CreatePlacement(screen), nullptr);
  EXPECT_EQ(graphic->CreatePrintPlacement(screen), nullptr);

  // The last four values answered are width 40, minimum width 10, ascent 12 and descent 3. Height
  // is not answered but summed, 12 + 3 = 15. The test on the incoming fields makes a record that
  // does not arrive zeroed fail the placement.
  engine_.Listen(VM_EV_HOST_OBJECT_PLACE, [](const test::RecordedEvent& event) -> VmWord {
    auto* record = reinterpret_cast<VmHostPlaceRecord*>(event.b);
    if (event.a != 55 || record->width != 0 || record->descent != 0) return 0;
    *record = {0, 0, 0, 40, 10, 12, 3};
    return 600;
  });
  // The record arrives with the request and the placement's current measures. The host may answer
  // another width than was asked: here 90 for 100, with ascent 20 and descent 5 giving height 25.
  engine_.Listen(VM_EV_HOST_OBJECT_SIZE, [](const test::RecordedEvent& event) -> VmWord {
    auto* record = reinterpret_cast<VmHostSizeRecord*>(event.b);
    EXPECT_EQ(event.a, 600);
    EXPECT_EQ(record->requested, 100);
    EXPECT_EQ(record->width, 40);
    EXPECT_EQ(record->ascent, 12);
    EXPECT_EQ(record->descent, 3);
    *record = {100, 90, 20, 5};
    return 0;
  });
  engine_.Listen(VM_EV_HOST_OBJECT_PAINT, 0);
  engine_.Listen(VM_EV_HOST_OBJECT_MOVE, 0);
  engine_.Listen(VM_EV_HOST_OBJECT_UNPLACE, 0);
  engine_.Listen(VM_EV_HOST_OBJECT_DESTROYED, 0);

  std::unique_ptr<PlacedImage> placed(graphic->CreatePlacementInText(screen, nullptr));
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->Width(), 40);
  EXPECT_EQ(placed->MinWidth(), 10);
  EXPECT_EQ(placed->Height(), 15);
  EXPECT_EQ(placed->Descent(), 3);
  placed->SetWidth(100);
  EXPECT_EQ(placed->Width(), 90);
  EXPECT_EQ(placed->Height(), 25);
  EXPECT_EQ(placed->Descent(), 5);

  // Draw sends a paint event and no move; DrawAt and Hide each send a move, which is why one paint
  // and two moves are expected.
  placed->Draw(3, -2, false);
  placed->DrawAt(-1, 2);
  placed->Hide();
  const std::vector<test::RecordedEvent> paints = engine_.EventsOf(VM_EV_HOST_OBJECT_PAINT);
  ASSERT_EQ(paints.size(), 1u);
  // The position is packed as x * 65536 + y in signed arithmetic, so a negative y borrows from the
  // high half: 3 and -2 give 196606, whose high half reads 2.
  EXPECT_EQ(paints[0].b, 3 * 65536 - 2);
  const std::vector<test::RecordedEvent> moves = engine_.EventsOf(VM_EV_HOST_OBJECT_MOVE);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].a, 600);
  EXPECT_EQ(moves[0].b, -65536 + 2);
  // Hidden: high half -31001, low half -31000, sign-extended.
  EXPECT_EQ(moves[1].b, VM_HOST_OBJECT_HIDDEN);
  // The same borrow explains the uneven halves: -31000 * 65536 - 31000 has -31001 in its high
  // half. The value has to stay negative when widened to a word.
  EXPECT_LT(moves[1].b, 0);
  EXPECT_EQ(static_cast<int16_t>(moves[1].b >> 16), -31001);
  EXPECT_EQ(static_cast<int16_t>(moves[1].b & 0xFFFF), -31000);

  placed.reset();
  ASSERT_EQ(engine_.EventsOf(VM_EV_HOST_OBJECT_UNPLACE).size(), 1u);
  // Unplacing names the placement, 600, while the destroy event below names the object, 55.
  EXPECT_EQ(engine_.EventsOf(VM_EV_HOST_OBJECT_UNPLACE)[0].a, 600);
  graphic->ReleaseUse();
  cache_->Remove(graphic);
  ASSERT_EQ(engine_.EventsOf(VM_EV_HOST_OBJECT_DESTROYED).size(), 1u);
  EXPECT_EQ(engine_.EventsOf(VM_EV_HOST_OBJECT_DESTROYED)[0].a, 55);
}

}  // namespace
}  // namespace vm
