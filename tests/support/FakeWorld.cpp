// The world of fakes: making fake objects and documents, naming them, installing the fakes.
#include "support/FakeWorld.h"

#include "context/EngineContext.h"
#include "core/TempPagedText.h"
#include "graphics/GraphicFactory.h"
#include "layout/DisplayFactory.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/SgmlDoc.h"
#include "support/DocBuilder.h"
#include "support/FakeDisplays.h"
#include "support/FakeGraphics.h"
#include "support/FakeViews.h"
#include "support/FakeWebs.h"
#include "view/ViewFactory.h"
#include "web/WebFactory.h"

namespace vm::test {

namespace {

// Builds the fake objects and documents of a test, keeps them alive, and swaps the fake factories
// with those of an engine context. Install moves the fakes into the context and holds its own
// factories until the destructor puts them back. If the context goes first, the dying fakes call
// FactoryGone, and the destructor then leaves the context alone. NameOf turns addresses into the
// names used in the log lines.
template <typename T>
T* Keep(std::vector<std::unique_ptr<T>>& store, std::unique_ptr<T> item) {
  // The vector may move its pointers as it grows but not the objects, so the returned address
  // stays good.
  store.push_back(std::move(item));
  return store.back().get();
}

}  // namespace

FakeWorld::FakeWorld()
    : views_(std::make_unique<FakeViews>(*this)),
      displays_(std::make_unique<FakeDisplays>(*this)),
      graphics_(std::make_unique<FakeGraphics>(*this)),
      webs_(std::make_unique<FakeWebs>(*this)),
      dtd_(new Dtd) {}

FakeWorld::FakeWorld(EngineContext& context) : FakeWorld() { Install(context); }

FakeWorld::~FakeWorld() {
  // Putting a factory back destroys a fake, whose destructor clears context_; the local copy keeps
  // the context reachable for the remaining calls.
  if (EngineContext* context = std::exchange(context_, nullptr)) {
    // Each call hands back a fake, which goes here.
    context->SetViewFactory(std::move(ownViews_));
    // Empty after UseRealDisplays, when the context already has its own display factory again.
    if (ownDisplays_) context->SetDisplayFactory(std::move(ownDisplays_));
    context->SetGraphicFactory(std::move(ownGraphics_));
    context->SetWebFactory(std::move(ownWebs_));
  }
  // The documents use the DTD's element types.
  docs_.clear();
  dtd_->Release();
}

// Works once per world, as the moves leave views_ and the other fakes empty.
void FakeWorld::Install(EngineContext& context) {
  ownViews_ = context.SetViewFactory(std::move(views_));
  ownDisplays_ = context.SetDisplayFactory(std::move(displays_));
  ownGraphics_ = context.SetGraphicFactory(std::move(graphics_));
  ownWebs_ = context.SetWebFactory(std::move(webs_));
  context_ = &context;
}

void FakeWorld::UseRealDisplays() {
  if (!context_ || !ownDisplays_) return;
  std::unique_ptr<DisplayFactory> fake = context_->SetDisplayFactory(std::move(ownDisplays_));
  // The fake is kept rather than deleted, so its destructor does not run now and the world stays
  // installed with the other fakes.
  displays_.reset(static_cast<FakeDisplays*>(fake.release()));
}

DisplayRoot* FakeWorld::ReplacedDisplayRoot() {
  return ownDisplays_ ? ownDisplays_->Root() : nullptr;
}

ExtId* FakeWorld::NewId(const std::string& name) {
  ids_.push_back(ExtId::Make(nullptr, nullptr, name.c_str(), (name + ".sgm").c_str(), nullptr));
  Name(ids_.back().Get(), name);
  return ids_.back().Get();
}

// The local reference to the identifier ends on return, leaving the document's own. The root is
// named last because it is read from the built document.
SgmlDoc* FakeWorld::NewDoc(const std::string& name, std::string_view description) {
  CountedRef<ExtId> id =
      ExtId::Make(nullptr, nullptr, name.c_str(), (name + ".sgm").c_str(), nullptr);
  Name(id.Get(), name);
  docs_.push_back(CountedRef<SgmlDoc>::Adopt(new SgmlDoc(id.Get())));
  SgmlDoc* doc = docs_.back().Get();
  doc->SetText(MakeCounted<TempPagedText>(blockCache_));
  BuildDoc(*dtd_, *doc, description);
  Name(doc, name);
  Name(doc->Root(), name + ".root");
  return doc;
}

// The length must not be negative, as it is cast to size_t; 3 gives "<DOC>xxx</DOC>".
SgmlDoc* FakeWorld::NewDoc(const std::string& name, int32_t length) {
  return NewDoc(name, "<DOC>" + std::string(static_cast<size_t>(length), 'x') + "</DOC>");
}

FakeDisplay* FakeWorld::NewDisplay(const std::string& name, SgmlDoc* doc, ElemNode* top,
                                   DisplayKind kind) {
  return Keep(displays, std::make_unique<FakeDisplay>(name, doc, top, kind));
}

FakeView* FakeWorld::NewView(const std::string& name, FakeDisplay* display, VmWord window) {
  return Keep(views, std::make_unique<FakeView>(*this, name, display, window));
}

FakeTreeView* FakeWorld::NewTreeView(VmWord window, VmWord partner) {
  return Keep(treeViews, std::make_unique<FakeTreeView>(window, partner));
}

FakeGraphic* FakeWorld::NewGraphic(ExtId* entity, int32_t width, int32_t height) {
  FakeGraphic* graphic = Keep(graphics, std::make_unique<FakeGraphic>(*this, width, height));
  graphicOf.emplace_back(entity, graphic);
  return graphic;
}

FakeGraphicView* FakeWorld::NewGraphicView(const std::string& name, ExtId* entity,
                                           VmWord window) {
  return Keep(graphicViews, std::make_unique<FakeGraphicView>(*this, name, entity, window));
}

FakeWeb* FakeWorld::NewWeb(const std::string& name) {
  return Keep(webs, std::make_unique<FakeWeb>(*this, name));
}

FakeAnchor* FakeWorld::NewAnchor(const std::string& name, FakeWeb* web) {
  return Keep(anchors, std::make_unique<FakeAnchor>(name, web));
}

FakeDialog* FakeWorld::NewDialog(VmWord window, DlgTemplateIndex index) {
  return Keep(dialogs, std::make_unique<FakeDialog>(window, index));
}

std::string FakeWorld::NameOf(const void* object) const {
  if (!object) return "-";
  // Searched newest first, so a later Name call for the same address wins, also over a fake's own
  // name.
  for (auto it = realNames.rbegin(); it != realNames.rend(); ++it) {
    if (it->first == object) return it->second;
  }
  auto find = [object](const auto& store) -> const std::string* {
    for (const auto& item : store)
      if (static_cast<const void*>(item.get()) == object) return &item->name;
    return nullptr;
  };
  // Tree views, graphics, overviews and dialogs are not searched here; they come out as "?" unless
  // registered through Name.
  for (const std::string* name :
       {find(displays), find(views), find(graphicViews), find(webs), find(anchors)})
    if (name) return *name;
  return "?";
}

// Joins the lines in call order: "front a" and "relayout a" give "front a; relayout a".
std::string FakeWorld::LogText() const {
  std::string text;
  for (const std::string& line : log) text += (text.empty() ? "" : "; ") + line;
  return text;
}

}  // namespace vm::test
