// The engine context as the style code's host: condition functions through the host's event
// procedure, page numbers in the host's forms, display kinds, icon graphics and renderers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "context/ExtEntHandle.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "web/TagCursor.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/SgmlDoc.h"
#include "style/CondParse.h"
#include "style/CounterFormat.h"
#include "style/StyleHost.h"
#include "support/FakeWorld.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

using test::RecordedEvent;

// What the host saw of one VM_EV_CONDITION_FUNCTION record during the event.
struct SeenCall {
  std::string function;
  std::vector<std::string> args;
  // Both pointers are looked up from handles while the event runs and stay null if the record has
  // no handle of that kind.
  ElemNode* element = nullptr;
  ExtId* entity = nullptr;
};

// Runs the style code against a real engine context whose surroundings are faked by FakeWorld.
// Tests answer the host's events through Listen and then look at the recorded events and at seen_.
class StyleHostContext : public ::testing::Test {
 protected:
  void SetUp() override {
    // The context is fetched after the start, and the fake world must be installed in it before a
    // document can be made.
    engine_.Start();
    host_ = engine_.Context();
    world_.Install(*host_);
    doc_ = world_.NewDoc("D", "<E><P>x</P></E>");
  }

  // Answers `answer` to every condition function, setting the give-back word when asked, and
  // records what the record held while the handles were live.
  void AnswerFunctions(const char* answer, bool giveBack) {
    // The answer is captured as a pointer and returned as a word, so the text must outlive the
    // event.
    engine_.Listen(VM_EV_CONDITION_FUNCTION, [this, answer, giveBack](const RecordedEvent& e) {
      auto* record = reinterpret_cast<VmConditionCall*>(e.b);
      SeenCall seen;
      seen.function = reinterpret_cast<const char*>(e.a);
      for (VmWord i = 0; i < record->argCount; ++i) {
        seen.args.emplace_back(reinterpret_cast<const char*>(record->args[i]));
      }
      HandleRegistry& handles = host_->Handles();
      // The handles are unlocked once the event is over, so the element has to be resolved here
      // and not in the test body.
      if (HandleEntry* tag = handles.LookupKind(static_cast<uint32_t>(record->element),
                                                HandleKind::kTag)) {
        seen.element = static_cast<TagCursor*>(tag->Object())->Current();
      }
      if (HandleEntry* ent = handles.LookupKind(static_cast<uint32_t>(record->entity),
                                                HandleKind::kEnt)) {
        seen.entity = static_cast<EntHandle*>(ent->Object())->Entity();
      }
      // The word must arrive cleared; otherwise a host that never touches it would seem to want
      // its text back.
      EXPECT_EQ(record->giveBack, 0);
      record->giveBack = giveBack ? 1 : 0;
      seen_.push_back(seen);
      return reinterpret_cast<VmWord>(answer);
    });
    // Listened to without an answer, so that the tests can count how often text is given back.
    engine_.Listen(VM_EV_TEXT_RETURNED);
  }

  test::FakeWorld world_;  // outlives the engine, which stops in its own destructor
  test::TestEngine engine_;
  HostContext* host_ = nullptr;
  SgmlDoc* doc_ = nullptr;
  std::vector<SeenCall> seen_;
};

TEST_F(StyleHostContext, TheContextIsTheStyleCodesHost) {
  // Compares addresses: the style code must reach this very context, not a copy or a stand-alone
  // host.
  EXPECT_EQ(&CurrentStyleHost(), &host_->AsStyleHost());
}

TEST_F(StyleHostContext, AConditionFunctionRaisesTheEventWithItsRecord) {
  static const char kAnswer[] = "x";
  ElemNode* para = doc_->Root()->FirstChild();
  for (bool giveBack : {false, true}) {
    SCOPED_TRACE(giveBack);
    // Both passes share one engine, so the records of the first must go or the counts of 1 below
    // would fail.
    engine_.ClearRecords();
    seen_.clear();
    AnswerFunctions(kAnswer, giveBack);
    // The blank separates two arguments. The answer x is expected to equal X, so the comparison
    // ignores case.
    std::unique_ptr<CondTest> test = CondParse("\\check(a b) = X");
    ASSERT_NE(test, nullptr);
    EXPECT_TRUE(test->EvalElement(doc_, para, nullptr));
    auto events = engine_.EventsOf(VM_EV_CONDITION_FUNCTION);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].object, 0);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].function, "check");
    EXPECT_EQ(seen_[0].args, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(seen_[0].element, para);
    EXPECT_EQ(seen_[0].entity, nullptr);
    EXPECT_EQ(host_->Handles().Count(), 0);  // unlocked after the event
    auto returned = engine_.EventsOf(VM_EV_TEXT_RETURNED);
    if (giveBack) {
      ASSERT_EQ(returned.size(), 1u);
      // The host must get back the pointer it handed over, not a copy of the text, as it has to
      // recognise its own memory.
      EXPECT_EQ(returned[0].a, reinterpret_cast<VmWord>(kAnswer));
    } else {
      EXPECT_TRUE(returned.empty());
    }
  }
}

TEST_F(StyleHostContext, AnEntityReferenceSendsTheEntityAndNoAnswerIsNoValue) {
  AnswerFunctions(nullptr, true);
  auto* fig = new ExternalEntity(nullptr, nullptr, "fig", "fig.cgm", nullptr, kExtGeneralEntity);
  ElemNode* para = doc_->Root()->FirstChild();
  // With no comparison, the function alone is the test, and a null answer makes it false.
  std::unique_ptr<CondTest> test = CondParse("\\check");
  EXPECT_FALSE(test->EvalEntity(fig, doc_, para, nullptr));
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_TRUE(seen_[0].args.empty());
  // The element is sent along with the entity, so the host can tell where the reference stands.
  EXPECT_EQ(seen_[0].element, para);
  EXPECT_EQ(seen_[0].entity, static_cast<ExtId*>(fig));
  EXPECT_TRUE(engine_.EventsOf(VM_EV_TEXT_RETURNED).empty());  // nothing to give back
  EXPECT_EQ(host_->Handles().Count(), 0);
  fig->Dispose();
}

TEST_F(StyleHostContext, PageNumbersInTheHostsFormsFallBackToDecimal) {
  engine_.Listen(VM_EV_PAGE_NUMBER_TEXT, [](const RecordedEvent& e) -> VmWord {
    // The low 28 bits hold the number and the bits above them the form. Returning 0 declines,
    // which is why 13 comes out as plain decimal.
    if ((e.a & 0xFFFFFFF) != 12) return 0;
    std::strcpy(reinterpret_cast<char*>(e.b), "XII");
    return 1;
  });
  EXPECT_EQ(FormatCounter(CounterWord(CounterType::kMisc1, 12)), "XII");
  EXPECT_EQ(FormatCounter(CounterWord(CounterType::kMisc1, 13)), "13");
  auto events = engine_.EventsOf(VM_EV_PAGE_NUMBER_TEXT);
  // The declined number raised its event as well; the fallback comes after asking, not instead of
  // it.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].object, 0);
  EXPECT_EQ(events[0].a, 12 + 1 * 0x10000000);
  EXPECT_EQ(host_->FormatPageNumber(7, 3), "7");
  // Form 3 with number 7 is packed as 0x30000007. The handler declines it, so the text is the
  // decimal 7.
  EXPECT_EQ(engine_.EventsOf(VM_EV_PAGE_NUMBER_TEXT).back().a, 7 + 3 * 0x10000000);
}

TEST_F(StyleHostContext, AnAnswerThatFillsTheBufferIsEndedAtItsLastByte) {
  engine_.Listen(VM_EV_PAGE_NUMBER_TEXT, [](const RecordedEvent& e) -> VmWord {
    // Fills 256 bytes and leaves no terminator. The last byte must be overwritten with the end
    // mark, which leaves 255 letters.
    std::memset(reinterpret_cast<char*>(e.b), 'p', 256);
    return 1;
  });
  EXPECT_EQ(host_->FormatPageNumber(1, 1), std::string(255, 'p'));
}

TEST_F(StyleHostContext, DisplayKindsIconGraphicsAndRenderersGoThroughTheNeighbours) {
  StyleHost& style = host_->AsStyleHost();
  // Without a display the kind is 0; otherwise it is the numeric value of the enumerator.
  EXPECT_EQ(style.RootDisplayKind(nullptr), 0);
  for (auto kind : {DisplayKind::kNode, DisplayKind::kPrintJob}) {
    EXPECT_EQ(style.RootDisplayKind(world_.NewDisplay("S", doc_, doc_->Root(), kind)),
              static_cast<int>(kind));
  }
  ExtId* icon = world_.NewId("icon");
  ExtId* mask = world_.NewId("mask");
  test::FakeGraphic* graphic = world_.NewGraphic(icon, 16, 16);
  test::FakeView* view = world_.NewView("V", world_.NewDisplay("S2", doc_, doc_->Root()), 900);
  // Clears what the preparation logged, so that the text compared at the end covers just the calls
  // below.
  world_.log.clear();
  EXPECT_EQ(style.AcquireIconGraphic(icon, mask), graphic);
  EXPECT_EQ(graphic->uses, 1);
  // No graphic was made for this identifier, so the result is null, yet the request still reaches
  // the fake and appears in its log.
  EXPECT_EQ(style.AcquireIconGraphic(mask, nullptr), nullptr);
  EXPECT_EQ(style.RendererFor(view, graphic, nullptr), &graphic->placement);
  style.ReleaseGraphic(graphic);
  // Each acquired graphic must be released once; the count returning to 0 shows that the release
  // reached the same object.
  EXPECT_EQ(graphic->uses, 0);
  EXPECT_EQ(world_.LogText(), "acquire-icon icon mask; acquire-icon mask -; renderer V ?");
}

}  // namespace
}  // namespace vm
