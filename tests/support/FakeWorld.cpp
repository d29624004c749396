// The world of fakes: making fake objects, naming them, installing the fakes.
#include "support/FakeWorld.h"

namespace vm::test {

namespace {

template <typename T>
T* Keep(std::vector<std::unique_ptr<T>>& store, std::unique_ptr<T> item) {
  store.push_back(std::move(item));
  return store.back().get();
}

}  // namespace

FakeWorld::FakeWorld() {
  previousDocuments_ = DocumentServices::Install(&documents);
  StyleServices::Install(&styles);
  DisplayServices::Install(&displayTree);
  ViewServices::Install(&viewLayer);
  GraphicServices::Install(&graphicLayer);
  WebServices::Install(&webLayer);
}

FakeWorld::~FakeWorld() {
  // The document model's own implementation comes back when a test replaced it.
  DocumentServices::Install(previousDocuments_);
  StyleServices::Install(nullptr);
  DisplayServices::Install(nullptr);
  ViewServices::Install(nullptr);
  GraphicServices::Install(nullptr);
  WebServices::Install(nullptr);
}

FakeId* FakeWorld::NewId(const std::string& name) {
  auto id = std::make_unique<FakeId>();
  id->name = name;
  return Keep(ids, std::move(id));
}

FakeDoc* FakeWorld::NewDoc(const std::string& name, int32_t rootEnd) {
  auto doc = std::make_unique<FakeDoc>();
  doc->name = name;
  doc->id = NewId(name);
  FakeDoc* kept = Keep(docs, std::move(doc));
  kept->root = NewElem(kept, name + ".root", 0, rootEnd, nullptr);
  return kept;
}

FakeElem* FakeWorld::NewElem(FakeDoc* doc, const std::string& name, int32_t start, int32_t end,
                             FakeElem* parent) {
  auto elem = std::make_unique<FakeElem>();
  elem->name = name;
  elem->start = start;
  elem->end = end;
  elem->parent = parent;
  FakeElem* kept = Keep(elems, std::move(elem));
  doc->elements.push_back(kept);
  return kept;
}

FakeDisplay* FakeWorld::NewDisplay(const std::string& name, FakeDoc* doc, FakeElem* top,
                                   int kind) {
  auto display = std::make_unique<FakeDisplay>();
  display->name = name;
  display->doc = doc;
  display->top = top;
  display->kind = kind;
  return Keep(displays, std::move(display));
}

FakeView* FakeWorld::NewView(const std::string& name, FakeDisplay* display, VmWord window) {
  auto view = std::make_unique<FakeView>();
  view->name = name;
  view->display = display;
  view->window = window;
  return Keep(views, std::move(view));
}

FakeGraphic* FakeWorld::NewGraphic(FakeId* entity, int32_t width, int32_t height) {
  auto graphic = std::make_unique<FakeGraphic>();
  graphic->width = width;
  graphic->height = height;
  FakeGraphic* kept = Keep(graphics, std::move(graphic));
  graphicOf.emplace_back(entity, kept);
  return kept;
}

FakeGraphicView* FakeWorld::NewGraphicView(const std::string& name, FakeId* entity,
                                           VmWord window) {
  auto view = std::make_unique<FakeGraphicView>();
  view->name = name;
  view->entity = entity;
  view->window = window;
  return Keep(graphicViews, std::move(view));
}

FakeWeb* FakeWorld::NewWeb(const std::string& name) {
  auto web = std::make_unique<FakeWeb>();
  web->name = name;
  return Keep(webs, std::move(web));
}

FakeAnchor* FakeWorld::NewAnchor(const std::string& name, FakeWeb* web) {
  auto anchor = std::make_unique<FakeAnchor>();
  anchor->name = name;
  anchor->web = web;
  return Keep(anchors, std::move(anchor));
}

FakeDialog* FakeWorld::NewDialog(VmWord window, int kind) {
  auto dialog = std::make_unique<FakeDialog>();
  dialog->window = window;
  dialog->kind = kind;
  return Keep(dialogs, std::move(dialog));
}

std::string FakeWorld::NameOf(const void* opaque) const {
  if (!opaque) return "-";
  auto find = [opaque](const auto& store) -> const std::string* {
    for (const auto& item : store)
      if (static_cast<const void*>(item.get()) == opaque) return &item->name;
    return nullptr;
  };
  for (auto it = realNames.rbegin(); it != realNames.rend(); ++it) {
    if (it->first == opaque) return it->second;
  }
  for (const std::string* name : {find(ids), find(docs), find(elems), find(displays),
                                  find(views), find(graphicViews), find(webs), find(anchors)})
    if (name) return *name;
  return "?";
}

std::string FakeWorld::LogText() const {
  std::string text;
  for (const std::string& line : log) text += (text.empty() ? "" : "; ") + line;
  return text;
}

}  // namespace vm::test
