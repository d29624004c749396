// A recording stand-in for the style code's host: a test context (messages recorded, installed
// as the current context for its lifetime) that answers condition functions by name, page
// numbers and display kinds from tables, hands out counted icon graphics, and counts every call.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "layout/Graphic.h"
#include "style/StyleHost.h"
#include "support/TestContext.h"

namespace vm::test {

// An icon's graphic: its uses are counted, never freed while the host lives.
class FakeIconGraphic final : public Graphic {
 public:
  explicit FakeIconGraphic(std::string name) : name(std::move(name)) {}
  int32_t NaturalWidth() override { return 16; }
  int32_t NaturalHeight() override { return 16; }
  void AddUse() override { ++uses; }
  void ReleaseUse() override { --uses; }
  PlacedGraphic* PlaceOnDevice(ViewWnd*) override { return nullptr; }

  std::string name;
  int uses = 0;
};

class FakeStyleHost final : public TestContext, public StyleHost {
 public:
  FakeStyleHost() = default;
  ModuleHost* Host(HostKind kind) override { return kind == HostKind::kStyle ? this : nullptr; }

  std::optional<std::string> HostEvalFunction(const CondCall& call, SgmlDoc* document,
                                              ElemNode* element, Entity* entity) override;
  std::string FormatPageNumber(int32_t value, int kind) override;
  int RootDisplayKind(DisplayNode* display) override;
  Graphic* AcquireIconGraphic(ExtId* entity, ExtId* mask) override;
  void ReleaseGraphic(Graphic* graphic) override;
  void AddGraphicUse(Graphic* graphic) override;
  PlacedGraphic* RendererFor(DocView* view, Graphic* graphic, const Format* format) override;

  // The total of calls to every member above.
  int TotalCalls() const;

  // Answers by function name; a name missing here answers none.
  std::map<std::string, std::optional<std::string>> functions;
  // Each function call as "name(arg arg ...)" in the order of the calls, with what it was
  // asked for.
  std::vector<std::string> functionCalls;
  std::vector<ElemNode*> functionElements;
  std::vector<Entity*> functionEntities;
  // Page numbers by (value, kind); others go to the base (decimal).
  std::map<std::pair<int32_t, int>, std::string> pageNumbers;
  std::vector<std::pair<int32_t, int>> pageNumberCalls;
  // Display kinds by display; an unlisted display has no root (0).
  std::map<const DisplayNode*, int> displayKinds;
  int displayKindCalls = 0;
  // Graphics by the entity they show; entities listed in `missing` have none.
  std::map<const ExtId*, std::unique_ptr<FakeIconGraphic>> graphics;
  std::set<const ExtId*> missing;
  int acquireCalls = 0;
  int releaseCalls = 0;
  int addUseCalls = 0;
  int rendererCalls = 0;
};

}  // namespace vm::test
