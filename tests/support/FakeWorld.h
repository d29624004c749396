// The recording fakes of the engine context's neighbours (views, displays, graphics, webs), put
// in place of the context's factories by FakeWorld, with the fake objects they hand out and real
// documents built for the test.
//
// The world owns every fake object and document; each operation the engine calls on a fake is
// logged as one line of text in FakeWorld::log, in call order.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/BlockCache.h"
#include "core/CountedRef.h"
#include "support/FakeObjects.h"
#include "view/ChoiceList.h"

namespace vm {
class Dtd;
class DisplayFactory;
class DisplayRoot;
class EngineContext;
class GraphicFactory;
class ViewFactory;
class WebFactory;
}  // namespace vm

namespace vm::test {

class FakeDisplays;
class FakeGraphics;
class FakeViews;
class FakeWebs;

class FakeWorld {
 public:
  // The fakes, not yet installed anywhere.
  FakeWorld();
  // The fakes, installed in the context.
  explicit FakeWorld(EngineContext& context);
  // When the context is still there, its own factories come back first.
  ~FakeWorld();
  FakeWorld(const FakeWorld&) = delete;
  FakeWorld& operator=(const FakeWorld&) = delete;

  // Puts the fake factories in place of the context's until the world goes or the context does.
  void Install(EngineContext& context);
  // Puts the context's own display tree back while the other fakes stay, so that fake views
  // can show real displays.
  void UseRealDisplays();
  // The display root of the context's own display factory while the fake stands in for it.
  DisplayRoot* ReplacedDisplayRoot();
  // A fake factory is going (its context deleted it, or the world put the context's own back).
  void FactoryGone() { context_ = nullptr; }
  // The context the fakes are installed in, none once it is gone.
  EngineContext* Context() const { return context_; }

  // A real identifier with that name (and "<name>.sgm" as its system identifier), kept by the
  // world.
  ExtId* NewId(const std::string& name);
  // A real document built from a DocBuilder description, with an identifier of its own (of
  // which the document holds the only use); the world keeps one use of the document. The
  // document, its identifier and its root are named "<name>", "<name>" and "<name>.root".
  SgmlDoc* NewDoc(const std::string& name, std::string_view description);
  // A document whose root covers [0, length) and holds nothing but text.
  SgmlDoc* NewDoc(const std::string& name, int32_t length = 1000);
  FakeDisplay* NewDisplay(const std::string& name, SgmlDoc* doc, ElemNode* top,
                          DisplayKind kind = DisplayKind::kDocument);
  FakeView* NewView(const std::string& name, FakeDisplay* display, VmWord window = 0);
  FakeTreeView* NewTreeView(VmWord window, VmWord partner);
  FakeGraphic* NewGraphic(ExtId* entity, int32_t width, int32_t height);
  FakeGraphicView* NewGraphicView(const std::string& name, ExtId* entity, VmWord window);
  FakeWeb* NewWeb(const std::string& name);
  FakeAnchor* NewAnchor(const std::string& name, FakeWeb* web);
  FakeDialog* NewDialog(VmWord window, DlgTemplateIndex index);

  // A name for any fake the engine hands back, or for a real object named with Name; "-" for
  // none and "?" for an object the world does not know.
  std::string NameOf(const void* object) const;
  void Name(const void* real, std::string name) { realNames.emplace_back(real, std::move(name)); }
  void Log(std::string line) { log.push_back(std::move(line)); }
  std::string LogText() const;

  std::vector<std::string> log;
  std::vector<std::unique_ptr<FakeDisplay>> displays;
  std::vector<std::unique_ptr<FakeView>> views;
  std::vector<std::unique_ptr<FakeTreeView>> treeViews;
  std::vector<std::unique_ptr<FakeGraphic>> graphics;
  std::vector<std::pair<ExtId*, FakeGraphic*>> graphicOf;
  std::vector<std::unique_ptr<FakeGraphicView>> graphicViews;
  std::vector<std::unique_ptr<FakeOverview>> overviews;
  std::vector<std::unique_ptr<FakeWeb>> webs;
  std::vector<std::unique_ptr<FakeAnchor>> anchors;
  std::vector<std::unique_ptr<FakeDialog>> dialogs;
  std::vector<std::pair<const void*, std::string>> realNames;
  // The style sheet of every fake view.
  FakeStyleSheet styleSheet;
  // Runs after each anchor is located (a test's hook into a running dialog).
  std::function<void()> onLocate;
  // Whether placing a graphic succeeds.
  bool canPlace = true;
  // The engine window's answer to a message (0: handled, result set to 7).
  std::function<int(unsigned message)> windowHandler = [](unsigned) { return 1; };
  // Answers of AnimateHotspotOutlines in turn (done when exhausted), and what each call saw.
  std::deque<std::function<bool()>> animationSteps;
  std::vector<const void*> animationContexts;
  // Whether the wait cursor was showing at each load.
  std::vector<bool> waitCursorAtLoad;

 private:
  // The context the fakes are installed in while they are there (declared before the fakes,
  // which clear it when they go), and its own factories.
  EngineContext* context_ = nullptr;
  std::unique_ptr<FakeViews> views_;
  std::unique_ptr<FakeDisplays> displays_;
  std::unique_ptr<FakeGraphics> graphics_;
  std::unique_ptr<FakeWebs> webs_;
  std::unique_ptr<ViewFactory> ownViews_;
  std::unique_ptr<DisplayFactory> ownDisplays_;
  std::unique_ptr<GraphicFactory> ownGraphics_;
  std::unique_ptr<WebFactory> ownWebs_;

  Dtd* dtd_;
  // The documents' text lives in the world's own cache, so that a test may stop the engine
  // while the world still holds them.
  BlockCache blockCache_;
  std::vector<CountedRef<ExtId>> ids_;
  std::vector<CountedRef<SgmlDoc>> docs_;
};

}  // namespace vm::test
