// A recording fake of the webs: anchors, link ends and links.
#include "support/FakeWebs.h"

#include <string>

#include "support/FakeWorld.h"

namespace vm::test {

namespace {

std::string Num(int64_t value) { return std::to_string(value); }

}  // namespace

Web* FakeWebs::AnchorWeb(WebAnchor* anchor) {
  FakeWeb* web = FakeOf<FakeAnchor>(anchor)->web;
  return web ? web->Handle() : nullptr;
}

std::vector<WebAnchor*> FakeWebs::CollectLinkEnds(Web*, WebAnchor* anchor) {
  std::vector<WebAnchor*> ends;
  for (FakeAnchor* end : FakeOf<FakeAnchor>(anchor)->linkEnds) ends.push_back(end->Handle());
  return ends;
}

void FakeWebs::LocateAnchor(WebAnchor* anchor, DocView* view) {
  world_.Log("locate " + world_.NameOf(anchor) + " " + world_.NameOf(view));
}

WebAnchor* FakeWebs::AddTextAnchor(Web* web, SgmlDoc* doc, int32_t start, int32_t length) {
  world_.Log("text-anchor " + world_.NameOf(web) + " " + world_.NameOf(doc) + " " + Num(start) +
             " " + Num(length));
  return world_.NewAnchor(std::string("T").append(Num(start)), FakeOf<FakeWeb>(web))->Handle();
}

WebAnchor* FakeWebs::AddGraphicAnchor(Web* web, ExtId* entity, int32_t left, int32_t top,
                                      int32_t width, int32_t height, int32_t zoom) {
  world_.Log("graphic-anchor " + world_.NameOf(web) + " " + world_.NameOf(entity) + " " +
             Num(left) + " " + Num(top) + " " + Num(width) + " " + Num(height) + " " + Num(zoom));
  return world_.NewAnchor(std::string("G").append(Num(left)), FakeOf<FakeWeb>(web))->Handle();
}

void FakeWebs::AddLink(Web* web, WebAnchor* a, WebAnchor* b, int notify) {
  world_.Log("link " + world_.NameOf(web) + " " + world_.NameOf(a) + " " + world_.NameOf(b) +
             " " + Num(notify));
}

void FakeWebs::AttachDocument(SgmlDoc* doc) { world_.Log("attach " + world_.NameOf(doc)); }

Web* FakeWebs::FindWeb(ExtId* id) {
  for (auto& web : world_.webs) {
    if (web->open && web->id && world_.sameId(web->id, id)) return web->Handle();
  }
  return nullptr;
}

Web* FakeWebs::AddWebFromDocument(SgmlDoc* doc, ExtId* id) {
  world_.Log("web-from " + world_.NameOf(doc));
  FakeWeb* web = world_.NewWeb("web-" + world_.NameOf(doc));
  web->id = id;
  web->open = true;
  return web->Handle();
}

void FakeWebs::SetDocWebCount(Web* web, int count) {
  world_.Log("docweb-count " + world_.NameOf(web) + " " + Num(count));
  FakeOf<FakeWeb>(web)->docWebCount = count;
}

void FakeWebs::SaveWeb(Web* web) { world_.Log("save " + world_.NameOf(web)); }

void FakeWebs::EndEdit(Web* web) {
  world_.Log("end-edit " + world_.NameOf(web));
  FakeOf<FakeWeb>(web)->editing = false;
}

void FakeWebs::DeleteWeb(Web* web) {
  world_.Log("delete-web " + world_.NameOf(web));
  FakeOf<FakeWeb>(web)->open = false;
}

}  // namespace vm::test
