/*
 * Answers the style code's questions from tables that a test fills in beforehand, and records each
 * request before looking up its answer, so a request with no entry still leaves a trace. Icon
 * graphics are created on first demand, one for each entity, and kept by the host while their use
 * counts go up and down.
 */
#include "support/FakeStyleHost.h"

#include "sgml/resources/ExtId.h"
#include "style/CondOperand.h"

namespace vm::test {

std::optional<std::string> FakeStyleHost::HostEvalFunction(const CondCall& call, SgmlDoc*,
                                                           ElemNode* element, Entity* entity) {
  // A call of f with arguments a and b is recorded as "f(a b)", and one without arguments as
  // "f()".
  std::string line = std::string(call.Name()) + "(";
  const char* separator = "";
  for (const char* arg : call.HostArgs()) {
    line += separator;
    line += arg;
    separator = " ";
  }
  functionCalls.push_back(line + ")");
  functionElements.push_back(element);
  functionEntities.push_back(entity);
  // A name that is absent and a name stored with an empty optional both give nullopt.
  auto found = functions.find(call.Name());
  return found == functions.end() ? std::nullopt : found->second;
}

std::string FakeStyleHost::FormatPageNumber(int32_t value, int kind) {
  pageNumberCalls.emplace_back(value, kind);
  auto found = pageNumbers.find({value, kind});
  return found == pageNumbers.end() ? StyleHost::FormatPageNumber(value, kind) : found->second;
}

int FakeStyleHost::RootDisplayKind(DisplayNode* display) {
  ++displayKindCalls;
  auto found = displayKinds.find(display);
  return found == displayKinds.end() ? 0 : found->second;
}

Graphic* FakeStyleHost::AcquireIconGraphic(ExtId* entity, ExtId*) {
  ++acquireCalls;
  // Refused requests have already been counted in acquireCalls, but they create no graphic.
  if (!entity || missing.count(entity)) return nullptr;
  // Indexing inserts an empty slot for a new entity, which is filled just below. A second request
  // finds the same graphic and brings its uses to 2.
  auto& graphic = graphics[entity];
  if (!graphic) {
    graphic = std::make_unique<FakeIconGraphic>(entity->GetName() ? entity->GetName() : "");
  }
  ++graphic->uses;
  return graphic.get();
}

void FakeStyleHost::ReleaseGraphic(Graphic* graphic) {
  ++releaseCalls;
  // A null graphic is counted as a call and otherwise ignored.
  if (graphic) graphic->ReleaseUse();
}

void FakeStyleHost::AddGraphicUse(Graphic* graphic) {
  ++addUseCalls;
  if (graphic) graphic->AddUse();
}

PlacedGraphic* FakeStyleHost::RendererFor(DocView*, Graphic*, const Format*) {
  ++rendererCalls;
  return nullptr;
}

// Each function call fills three parallel lists, so only functionCalls is added here; adding the
// others would count it three times.
int FakeStyleHost::TotalCalls() const {
  return static_cast<int>(functionCalls.size() + pageNumberCalls.size()) + displayKindCalls +
         acquireCalls + releaseCalls + addUseCalls + rendererCalls;
}

}  // namespace vm::test
