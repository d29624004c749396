// A recording fake of the webs: the fake webs and anchors, and the webs' factory.
#include "support/FakeWebs.h"

#include <string>

#include "context/EngineContext.h"
#include "support/FakeWorld.h"
#include "view/DocView.h"

namespace vm::test {

namespace {

// Records what the engine does to webs, anchors and links, and keeps just enough state for later
// calls to answer from. FakeWebs creates and finds webs in the world's store, and a FakeWeb
// creates its anchors there too, so the world owns them all. Anchors reach the log and the engine
// context through their web. Removing an anchor or links also closes the dialogs open on them,
// provided the world is still installed in a context.
std::string Num(int64_t value) { return std::to_string(value); }

}  // namespace

std::vector<WebAnchor*> FakeWeb::CollectLinkEnds(WebAnchor* anchor) {
  std::vector<WebAnchor*> ends;
  for (FakeAnchor* end : static_cast<FakeAnchor*>(anchor)->linkEnds) ends.push_back(end);
  return ends;
}

WebAnchor* FakeWeb::AddTextAnchor(SgmlDoc* document, int32_t start, int32_t length) {
  world_.Log("text-anchor " + name + " " + world_.NameOf(document) + " " + Num(start) + " " +
             Num(length));
  // The name comes from the start alone: an anchor at 120 is "T120", and a second one there gets
  // the same name in the log.
  return world_.NewAnchor("T" + Num(start), this);
}

WebAnchor* FakeWeb::AddGraphicAnchor(ExtId* entity, int32_t left, int32_t top, int32_t width,
                                     int32_t height, int32_t zoom) {
  world_.Log("graphic-anchor " + name + " " + world_.NameOf(entity) + " " + Num(left) + " " +
             Num(top) + " " + Num(width) + " " + Num(height) + " " + Num(zoom));
  return world_.NewAnchor("G" + Num(left), this);
}

// Only logs the link; linkEnds stays as it was, so CollectLinkEnds reports what was put there
// directly.
void FakeWeb::AddLink(WebAnchor* from, WebAnchor* to, bool notify) {
  world_.Log("link " + name + " " + world_.NameOf(from) + " " + world_.NameOf(to) + " " +
             Num(notify));
}

void FakeWeb::SetDocWebCount(int32_t count) {
  world_.Log("docweb-count " + name + " " + Num(count));
  docWebCount = count;
}

bool FakeWeb::Save(OutSink*) {
  world_.Log("save " + name);
  return true;
}

void FakeWeb::EndEdit() {
  world_.Log("end-edit " + name);
  editing = false;
}

void FakeWeb::RemoveLinks(WebAnchor* anchor, WebAnchor* other) {
  world_.Log("remove-links " + name + " " + world_.NameOf(anchor) + " " + world_.NameOf(other));
  if (EngineContext* context = world_.Context()) context->CloseDlgsOfAnchors(anchor, other);
}

bool FakeAnchor::SetName(const std::string& text) {
  web->world().Log("set-name " + name + " " + text);
  anchorName = text;
  return true;
}

bool FakeAnchor::SetNote(const std::string& text) {
  web->world().Log((refuseNotes ? "refused-note " : "set-note ") + name + " " + text);
  // A refusal is logged under its own word and leaves the old note in place.
  if (refuseNotes) return false;
  note = text;
  return true;
}

void FakeAnchor::SetBookmark(bool on) {
  web->world().Log("set-bookmark " + name + " " + Num(on));
  bookmark = on;
}

void FakeAnchor::Remove() {
  web->world().Log("remove " + name);
  if (EngineContext* context = web->world().Context()) context->CloseDlgsOfAnchor(this);
}

void FakeAnchor::SetRegionZoom(int16_t value) {
  web->world().Log("set-zoom " + name + " " + Num(value));
  zoom = value;
}

// NameOf compares plain addresses, and a base part may lie elsewhere in the object, hence the cast
// to DocView before the lookup.
void FakeAnchor::Follow(LayoutView* view) {
  web->world().Log("follow " + name + " " + web->world().NameOf(static_cast<DocView*>(view)));
}

void FakeAnchor::Locate(LayoutView* view) {
  FakeWorld& world = web->world();
  world.Log("locate " + world.NameOf(this) + " " + world.NameOf(static_cast<DocView*>(view)));
  // Runs after the line is logged, so the hook already sees this call in the log.
  if (world.onLocate) world.onLocate();
}

FakeWebs::~FakeWebs() { world_.FactoryGone(); }

void FakeWebs::ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, int flag) {
  world_.Log("link-ends " + world_.NameOf(static_cast<DocView*>(view)) + " " + world_.NameOf(document) + " " + world_.NameOf(element) + " " +
             Num(flag));
}

void FakeWebs::FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) {
  world_.Log("tei-pointer " + world_.NameOf(static_cast<DocView*>(view)) + " " + world_.NameOf(document) + " " + world_.NameOf(element));
}

void FakeWebs::AttachDocument(SgmlDoc* document) {
  world_.Log("attach " + world_.NameOf(document));
}

Web* FakeWebs::FindWeb(ExtId* entity) {
  for (auto& web : world_.webs) {
    // Identifiers are compared by content, so a separate but equal ExtId finds the web; closed
    // webs and webs without an identifier are passed over.
    if (web->open && web->id && entity && web->id->Equals(*entity)) return web.get();
  }
  return nullptr;
}

Web* FakeWebs::AddWebFromDocument(SgmlDoc* document, ExtId* entity) {
  world_.Log("web-from " + world_.NameOf(document));
  FakeWeb* web = world_.NewWeb("web-" + world_.NameOf(document));
  web->id = CountedRef<ExtId>::Share(entity);
  web->open = true;
  return web;
}

// Only marks the web closed, which hides it from FindWeb. The object stays in the world's store,
// so pointers to it remain valid.
void FakeWebs::DeleteWeb(Web* web) {
  world_.Log("delete-web " + world_.NameOf(web));
  static_cast<FakeWeb*>(web)->open = false;
}

}  // namespace vm::test
