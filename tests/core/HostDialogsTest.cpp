// The host context's dialogs, anchors, web notifications and link sources: the event each raises
// with its handles, what the engine does when the host answers 0, and the registry afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "context/ExtEntHandle.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "web/TagCursor.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "support/FakeWorld.h"
#include "support/TestEngine.h"
#include "dlg/DialogScript.h"
#include "view/ChoiceList.h"

namespace vm {
namespace {

using test::FakeAnchor;
using test::FakeWeb;
using test::RecordedEvent;

// Drives the dialog, anchor, web and link-source calls of a HostContext and checks them through
// the events recorded by the test engine, the actions logged by the fake world and the handles
// left in the registry. The HostDialogs fixture starts the engine, installs the world in its
// context and builds a web, an anchor, a document and a view for the tests. A handle made for an
// event can be gone once the call returns, so listeners turn it into its object with Live while
// the event is being raised. TextItem gives a ChoiceList entry a known text.
class TextItem : public ChoiceItem {
 public:
  explicit TextItem(std::string text) : text_(std::move(text)) {}
  std::string Describe() const override { return text_; }

 private:
  std::string text_;
};

class HostDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.Start();
    host_ = engine_.Context();
    world_.Install(*host_);
    web_ = world_.NewWeb("X");
    anchor_ = world_.NewAnchor("A", web_);
    doc_ = world_.NewDoc("D");
    // 900 identifies the view: it returns as the event's object when a call names this view, and a
    // call without one gives 0.
    view_ = world_.NewView("V", world_.NewDisplay("S", doc_, doc_->Root()), 900);
  }

  HandleRegistry& Handles() { return host_->Handles(); }
  // The object of a live handle of that kind, or none.
  void* Live(VmWord handle, HandleKind kind) {
    // A live handle of another kind also answers none, so matching the object proves the kind as
    // well.
    HandleEntry* entry = Handles().LookupKind(static_cast<uint32_t>(handle), kind);
    return entry ? entry->Object() : nullptr;
  }

  test::FakeWorld world_;  // outlives the engine, which stops in its own destructor
  test::TestEngine engine_;
  HostContext* host_ = nullptr;
  FakeWeb* web_ = nullptr;
  FakeAnchor* anchor_ = nullptr;
  SgmlDoc* doc_ = nullptr;
  test::FakeView* view_ = nullptr;
};

TEST_F(HostDialogs, AnchorDialogsGoToTheHostFirst) {
  struct Case {
    VmWord event;
    std::function<void()> show;
    VmWord answer;
    // Empty for both answers: unlike GotoAnchor, these calls leave no trace in the world even when
    // the host answers 0.
    std::string log;
  } cases[] = {
      {VM_EV_NOTE_DIALOG, [&] { host_->ShowNoteDlgForAnchor(0, anchor_, nullptr); }, 0, ""},
      {VM_EV_NOTE_DIALOG, [&] { host_->ShowNoteDlgForAnchor(0, anchor_, nullptr); }, 1, ""},
      {VM_EV_LINK_DIALOG, [&] { host_->ShowLinkDlgForAnchor(0, anchor_); }, 0, ""},
      {VM_EV_LINK_DIALOG, [&] { host_->ShowLinkDlgForAnchor(0, anchor_); }, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.event) + " answered " + std::to_string(c.answer));
    engine_.ClearRecords();
    world_.log.clear();
    void* anchorSeen = nullptr;
    engine_.Listen(c.event, [&](const RecordedEvent& event) {
      // The lookup has to happen here, because the handle is gone from the registry by the time
      // show() returns, as the zero count below checks.
      anchorSeen = Live(event.a, HandleKind::kAnchor);
      return c.answer;
    });
    c.show();
    auto events = engine_.EventsOf(c.event);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].object, 0);
    EXPECT_EQ(events[0].b, 0);
    EXPECT_EQ(anchorSeen, anchor_);
    EXPECT_EQ(world_.LogText(), c.log);
    EXPECT_EQ(Handles().Count(), 0);
  }
}

TEST_F(HostDialogs, AttributeAndTargetListsGoToTheHostOrTheListDialog) {
  for (VmWord answer : {VmWord{0}, VmWord{1}}) {
    SCOPED_TRACE(answer);
    engine_.ClearRecords();
    world_.log.clear();
    // Answered 0, the engine's own list dialog runs, once for each list.
    dlg::DialogScript script;
    // Two actions are queued, one for the attributes and one for the targets. With answer 1 the
    // script stays empty, since no dialog should ask for an action.
    for (int list = 0; !answer && list < 2; ++list)
      script.Queue(*dlg::ParseDialogAction("DlgList click 2", nullptr));
    void* tagSeen = nullptr;
    engine_.Listen(VM_EV_SHOW_ATTRIBUTES, [&](const RecordedEvent& event) {
      tagSeen = Live(event.a, HandleKind::kTag);
      return answer;
    });
    engine_.Listen(VM_EV_CHOOSE_LINK_TARGET, answer);
    auto* attributes = new ChoiceList("Attributes for <E>");
    host_->ShowElementAttrs(0, view_, doc_, doc_->Root(), attributes);
    auto* targets = new ChoiceList();
    targets->Append(new TextItem("t1"));
    targets->Append(new ChoiceItem());
    host_->ChooseLinkTarget(0, nullptr, doc_, doc_->Root(), targets);

    auto shown = engine_.EventsOf(VM_EV_SHOW_ATTRIBUTES);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].object, 900);
    EXPECT_EQ(shown[0].b, 0);
    EXPECT_NE(tagSeen, nullptr);
    auto chosen = engine_.EventsOf(VM_EV_CHOOSE_LINK_TARGET);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].object, 0);
    EXPECT_EQ(chosen[0].texts, (std::vector<std::string>{"t1", "<default>"}));
    // Either way the lists are deleted (the sanitizer reports a leak otherwise); answered 0,
    // both dialogs ran their scripted Cancel.
    EXPECT_EQ(script.Left(), 0u);
    EXPECT_TRUE(script.Failures().empty());
    EXPECT_EQ(Handles().Count(), 0);
  }
}

TEST_F(HostDialogs, GotoAnchor) {
  FakeAnchor* first = world_.NewAnchor("E1", web_);
  void* targetSeen = nullptr;
  VmWord answer = 0;
  engine_.Listen(VM_EV_GOTO_ANCHOR, [&](const RecordedEvent& event) {
    // The answer is captured by reference, so setting it to 1 further down changes what this same
    // listener returns for the second call.
    targetSeen = Live(event.b, HandleKind::kAnchor);
    return answer;
  });
  host_->GotoAnchor(view_, anchor_, first);
  auto events = engine_.EventsOf(VM_EV_GOTO_ANCHOR);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].object, 900);
  EXPECT_NE(events[0].a, 0);
  EXPECT_EQ(targetSeen, first);
  // Answered 0, the engine locates the target itself. The second call, answered 1 and made without
  // a view, must log nothing.
  EXPECT_EQ(world_.LogText(), "locate E1 V");
  answer = 1;
  world_.log.clear();
  host_->GotoAnchor(nullptr, anchor_, first);
  EXPECT_EQ(engine_.EventsOf(VM_EV_GOTO_ANCHOR).back().object, 0);
  EXPECT_EQ(world_.LogText(), "");
  EXPECT_EQ(Handles().Count(), 0);
}

TEST_F(HostDialogs, Notifications) {
  struct Case {
    VmWord event;
    // The names do not give the pairing away: RefreshDlgsOfWeb is what raises VM_EV_WEB_EDIT_END.
    std::function<void()> notify;
    bool webHandle;
    std::string log;
  } cases[] = {
      {VM_EV_WEB_EDIT_BEGIN, [&] { host_->OnWebEditBegin(web_); }, true, ""},
      {VM_EV_WEB_EDIT_END, [&] { host_->RefreshDlgsOfWeb(web_); }, true, ""},
      {VM_EV_DOC_CACHE_CHANGED, [&] { host_->OnDocCacheChanged(nullptr); }, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    engine_.ClearRecords();
    world_.log.clear();
    void* webSeen = nullptr;
    engine_.Listen(c.event, [&](const RecordedEvent& event) {
      webSeen = Live(event.a, HandleKind::kWeb);
      return VmWord{0};
    });
    c.notify();
    ASSERT_EQ(engine_.Events().size(), 1u);
    const RecordedEvent& event = engine_.Events()[0];
    EXPECT_EQ(event.event, c.event);
    EXPECT_EQ(event.object, 0);
    EXPECT_EQ(event.b, 0);
    if (c.webHandle) {
      EXPECT_EQ(webSeen, web_);
    } else {
      EXPECT_EQ(event.a, 0);
    }
    EXPECT_EQ(world_.LogText(), c.log);
    EXPECT_EQ(Handles().Count(), 0);
  }
}

TEST_F(HostDialogs, ClosingAWebDropsItsHandles) {
  FakeWeb* other = world_.NewWeb("Y");
  uint32_t hweb = Handles().RegisterWeb(web_);
  Handles().RegisterAnchor(anchor_);
  Handles().RegisterAnchor(world_.NewAnchor("A2", web_));
  uint32_t foreign = Handles().RegisterAnchor(world_.NewAnchor("B", other));
  engine_.Listen(VM_EV_WEB_REMOVED, 0);
  host_->CloseDlgsOfWeb(web_);
  auto events = engine_.EventsOf(VM_EV_WEB_REMOVED);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].a, hweb);
  // Four handles were registered; closing web_ takes its own and those of its two anchors, 4 - 3 =
  // 1, and the anchor of Y stays.
  EXPECT_EQ(Handles().Count(), 1);
  EXPECT_NE(Handles().Lookup(foreign), nullptr);

  // A web the host never had gets a handle for the event, unlocked afterwards.
  engine_.ClearRecords();
  VmWord handleSeen = 0;
  void* webSeen = nullptr;
  engine_.Listen(VM_EV_WEB_REMOVED, [&](const RecordedEvent& event) {
    handleSeen = event.a;
    webSeen = Live(event.a, HandleKind::kWeb);
    return VmWord{0};
  });
  host_->CloseDlgsOfWeb(other);
  EXPECT_EQ(webSeen, other);
  // Handle numbers grow, so a number above foreign shows a handle made later, for this event, and
  // not one given out before.
  EXPECT_GT(handleSeen, static_cast<VmWord>(foreign));
  EXPECT_EQ(Handles().Lookup(static_cast<uint32_t>(handleSeen)), nullptr);
  // Y's own anchor went with it.
  EXPECT_EQ(Handles().Count(), 0);
}

TEST_F(HostDialogs, ClosingAnchorDialogs) {
  uint32_t handle = Handles().RegisterAnchor(anchor_);
  void* webSeen = nullptr;
  engine_.Listen(VM_EV_ANCHOR_DELETED, [&](const RecordedEvent& event) {
    webSeen = Live(event.b, HandleKind::kWeb);
    return VmWord{0};
  });
  host_->CloseDlgsOfAnchor(anchor_);
  auto events = engine_.EventsOf(VM_EV_ANCHOR_DELETED);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].a, handle);
  // The test never registered the web, so its handle existed for the event alone; the count of 0
  // below shows that both it and the anchor's handle are gone.
  EXPECT_EQ(webSeen, web_);
  EXPECT_EQ(Handles().Count(), 0);
  // Not handed out: no event, the dialogs still close.
  engine_.ClearRecords();
  host_->CloseDlgsOfAnchor(anchor_);
  EXPECT_TRUE(engine_.Events().empty());

  FakeAnchor* b = world_.NewAnchor("B", web_);
  engine_.Listen(VM_EV_LINK_CHANGED, 0);
  struct Case {
    bool registerA;
    bool registerB;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    engine_.ClearRecords();
    world_.log.clear();
    VmWord ha = c.registerA ? Handles().RegisterAnchor(anchor_) : 0;
    // 0 stands for an anchor the host has no handle of; CloseDlgsOfAnchors must not register one
    // for the event.
    VmWord hb = c.registerB ? Handles().RegisterAnchor(b) : 0;
    host_->CloseDlgsOfAnchors(anchor_, b);
    auto changed = engine_.EventsOf(VM_EV_LINK_CHANGED);
    if (!ha && !hb) {
      EXPECT_TRUE(changed.empty());
    } else {
      ASSERT_EQ(changed.size(), 1u);
      // The first slot is filled first: with only B registered the event carries (hb, 0) and not
      // (0, hb); with only A it carries (ha, 0).
      EXPECT_EQ(changed[0].a, ha ? ha : hb);
      EXPECT_EQ(changed[0].b, ha ? hb : 0);
    }
    // Gives back the round's locks. A handle left from the first row would make an anchor count as
    // registered in the later rows that leave it out.
    if (ha) Handles().Unlock(static_cast<uint32_t>(ha));
    if (hb) Handles().Unlock(static_cast<uint32_t>(hb));
  }
}

TEST_F(HostDialogs, LinkSources) {
  SgmlDoc* target = world_.NewDoc("T");
  ExtId* picture = world_.NewId("pic");
  ExtId* picture2 = world_.NewId("pic2");
  // Beyond the world's own use.
  auto docUses = [&] { return doc_->UseCount() - 1; };
  auto pictureUses = [&] { return picture->UseCount() - 1; };
  // Without a pending source the call answers 0 and makes neither anchors nor a link.
  EXPECT_EQ(host_->LinkToRange(web_, target, 100, 105), 0);
  EXPECT_EQ(world_.LogText(), "");

  // The source keeps a use of the document until it is consumed by a link, replaced by another
  // source or dropped by the stop; the parts of this test check these ways in that order.
  host_->SetLinkSourceRange(doc_, 10, 30);
  EXPECT_EQ(docUses(), 1u);
  EXPECT_EQ(host_->LinkToRange(web_, target, 100, 105), 1);
  // Ranges come in as start and end and are logged as start and length: 10 to 30 gives 10 20, and
  // 100 to 105 gives 100 5. The source anchor is made first, then the target, then the link
  // between them.
  EXPECT_EQ(world_.LogText(),
            "text-anchor X D 10 20; text-anchor X T 100 5; link X T10 T100 1");
  EXPECT_EQ(docUses(), 0u);
  EXPECT_FALSE(host_->HasLinkSource());

  world_.log.clear();
  host_->SetLinkSourceRange(doc_, 10, 30);
  host_->SetLinkSourceRegion(picture, 1, 2, 3, 4);  // replaces the text source
  EXPECT_EQ(docUses(), 0u);
  EXPECT_EQ(pictureUses(), 1u);
  EXPECT_EQ(host_->LinkToRegion(web_, picture2, 5, 6, 7, 8), 1);
  // Regions pass through with their four numbers unchanged, unlike the ranges above. The picture
  // is the source here, so no trace of the replaced text range is left.
  EXPECT_EQ(world_.LogText(),
            "graphic-anchor X pic 1 2 3 4 0; graphic-anchor X pic2 5 6 7 8 0; link X G1 G5 1");
  EXPECT_EQ(pictureUses(), 0u);
  EXPECT_FALSE(host_->HasLinkSource());

  // A source still pending when the engine stops gives its use back.
  host_->SetLinkSourceRange(doc_, 1, 2);
  // Stops the engine here and not in the fixture's teardown, so that the use count can still be
  // checked.
  engine_.Stop();
  EXPECT_EQ(docUses(), 0u);
}

TEST_F(HostDialogs, RegistryKindsAndOwnedHandleObjects) {
  ExtId* entity = world_.NewId("pic");
  uint32_t web = Handles().RegisterWeb(web_);
  EXPECT_EQ(Handles().RegisterWeb(web_), web);  // one more lock
  uint32_t anchor = Handles().RegisterAnchor(anchor_);
  uint32_t tag = Handles().RegisterTag(doc_, nullptr);
  uint32_t tag2 = Handles().RegisterTag(doc_, nullptr);  // a cursor of its own
  uint32_t ent = Handles().RegisterEnt(entity);
  EXPECT_NE(tag, tag2);
  EXPECT_EQ(Handles().Lookup(web)->Kind(), HandleKind::kWeb);
  // Registering a web twice gives one handle with two locks, whereas each RegisterTag call above
  // makes a new cursor and so a new handle.
  EXPECT_EQ(Handles().Lookup(web)->Locks(), 2);
  EXPECT_EQ(Handles().Lookup(anchor)->Kind(), HandleKind::kAnchor);
  auto* cursor = static_cast<TagCursor*>(Handles().LookupKind(tag, HandleKind::kTag)->Object());
  EXPECT_EQ(cursor->Document(), doc_);
  EXPECT_EQ(cursor->Current(), doc_->Root());  // none stands for the root
  HandleEntry* entEntry = Handles().LookupKind(ent, HandleKind::kEnt);
  auto* entHandle = static_cast<EntHandle*>(entEntry->Object());
  EXPECT_EQ(entHandle->Entity(), entity);
  EXPECT_EQ(entity->UseCount(), 2u);  // the world's and the handle object's
  EXPECT_EQ(Handles().LookupKind(ent, HandleKind::kTag), nullptr);
  // The last unlock deletes the owned object, which gives back its use.
  EXPECT_EQ(Handles().Unlock(ent), 0);
  EXPECT_EQ(entity->UseCount(), 1u);
  // The web appears twice because it holds two locks, and ent is missing because it was released
  // above.
  for (uint32_t handle : {web, web, anchor, tag, tag2}) Handles().Unlock(handle);
  EXPECT_EQ(Handles().Count(), 0);
}

TEST(ChoiceList, CaptionDefaultsToTheUntitledNameAndItemsKeepTheirOrder) {
  test::TestEngine engine;
  engine.Start();
  ChoiceList list;
  EXPECT_EQ(list.Caption(), "<untitled>");
  list.Append(new TextItem("one"));
  list.Append(new ChoiceItem());
  list.Append(new TextItem("three"));
  std::vector<std::string> texts;
  // NextItem is static and gives null after the last item, which ends the walk.
  for (ChoiceItem* item = list.FirstItem(); item; item = ChoiceList::NextItem(item))
    texts.push_back(item->Describe());
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "<default>", "three"}));
  EXPECT_EQ(ChoiceList("Select Target").Caption(), "Select Target");
}

}  // namespace
}  // namespace vm
