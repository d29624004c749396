// The recording fakes of the engine's neighbours (documents, styles, displays, views, graphics,
// webs), installed together by FakeWorld for one test and removed when it goes.
//
// FakeWorld owns every fake object; each operation the engine calls on a fake is logged as one
// line of text in FakeWorld::log, in call order.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/FakeDisplays.h"
#include "support/FakeDocuments.h"
#include "support/FakeGraphics.h"
#include "support/FakeObjects.h"
#include "support/FakeViews.h"
#include "support/FakeWebs.h"
#include "view/ChoiceList.h"

namespace vm::test {

class FakeWorld {
 public:
  FakeWorld();
  ~FakeWorld();
  FakeWorld(const FakeWorld&) = delete;
  FakeWorld& operator=(const FakeWorld&) = delete;

  FakeId* NewId(const std::string& name);
  // A document with its root element covering [0, rootEnd).
  FakeDoc* NewDoc(const std::string& name, int32_t rootEnd = 1000);
  FakeElem* NewElem(FakeDoc* doc, const std::string& name, int32_t start, int32_t end,
                    FakeElem* parent);
  FakeDisplay* NewDisplay(const std::string& name, FakeDoc* doc, FakeElem* top,
                          int kind = kDisplayDocument);
  FakeView* NewView(const std::string& name, FakeDisplay* display, VmWord window = 0);
  FakeGraphic* NewGraphic(FakeId* entity, int32_t width, int32_t height);
  FakeGraphicView* NewGraphicView(const std::string& name, FakeId* entity, VmWord window);
  FakeWeb* NewWeb(const std::string& name);
  FakeAnchor* NewAnchor(const std::string& name, FakeWeb* web);
  FakeDialog* NewDialog(VmWord window, int kind);

  // A name for any fake the engine hands back: its own name, or "?" for none. Real objects
  // (documents, identifiers) a test names with Name answer that name.
  std::string NameOf(const void* opaque) const;
  void Name(const void* real, std::string name) { realNames.emplace_back(real, std::move(name)); }
  void Log(std::string line) { log.push_back(std::move(line)); }
  std::string LogText() const;

  std::vector<std::string> log;
  std::vector<std::unique_ptr<FakeId>> ids;
  std::vector<std::unique_ptr<FakeDoc>> docs;
  std::vector<std::unique_ptr<FakeElem>> elems;
  std::vector<std::unique_ptr<FakeDisplay>> displays;
  std::vector<std::unique_ptr<FakeView>> views;
  std::vector<std::unique_ptr<FakeGraphic>> graphics;
  std::vector<std::pair<FakeId*, FakeGraphic*>> graphicOf;
  std::vector<std::unique_ptr<FakeGraphicView>> graphicViews;
  std::vector<std::unique_ptr<FakeWeb>> webs;
  std::vector<std::unique_ptr<FakeAnchor>> anchors;
  std::vector<std::unique_ptr<FakeDialog>> dialogs;
  std::vector<std::pair<const void*, std::string>> realNames;
  // How the fake webs compare identifiers (by address unless a test says otherwise).
  std::function<bool(ExtId*, ExtId*)> sameId = [](ExtId* a, ExtId* b) { return a == b; };
  // Tree view windows and their partner windows.
  std::vector<std::pair<VmWord, VmWord>> treeViews;
  // Lists handed to the list dialog.
  std::vector<std::unique_ptr<ChoiceList>> listDialogs;
  // Whether PlaceOnDevice succeeds.
  bool canPlace = true;
  // The engine window's answer to a message (0: handled, result set to 7).
  std::function<int(unsigned message)> windowHandler = [](unsigned) { return 1; };
  // Answers of AnimateHotspotOutlines in turn (1 when exhausted), and what each call saw.
  std::deque<std::function<int()>> animationSteps;
  std::vector<const void*> animationContexts;
  // Whether the wait cursor was showing at each load.
  std::vector<bool> waitCursorAtLoad;

  FakeDocuments documents{*this};
  FakeStyles styles;
  FakeDisplays displayTree{*this};
  FakeViews viewLayer{*this};
  FakeGraphics graphicLayer{*this};
  FakeWebs webLayer{*this};

 private:
  DocumentServices* previousDocuments_ = nullptr;
};

}  // namespace vm::test
