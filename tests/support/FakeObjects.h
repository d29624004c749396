// The fake objects behind the opaque pointers the engine holds (documents, elements,
// identifiers, displays, views, graphics, webs, anchors, dialogs). Each converts to its opaque
// pointer with Handle() and back with FakeOf; the engine never looks inside.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "layout/DisplayServices.h"

namespace vm {
class DialogController;
class DocView;
class ElemNode;
class ExtId;
class Graphic;
class GraphicView;
class SgmlDoc;
class Web;
class WebAnchor;
}  // namespace vm

namespace vm::test {

template <typename Fake, typename Opaque>
Fake* FakeOf(Opaque* opaque) {
  return reinterpret_cast<Fake*>(opaque);
}

template <typename Opaque>
struct FakeObject {
  Opaque* Handle() { return reinterpret_cast<Opaque*>(this); }
};

struct FakeId : FakeObject<ExtId> {
  std::string name;
  int uses = 0;
};

struct FakeElem : FakeObject<ElemNode> {
  std::string name;
  int32_t start = 0;
  int32_t end = 0;
  FakeElem* parent = nullptr;
  bool icon = false;
};

struct FakeDoc : FakeObject<SgmlDoc> {
  std::string name;
  FakeId* id = nullptr;
  FakeElem* root = nullptr;
  std::vector<FakeElem*> elements;
  int uses = 0;
};

struct FakeDisplay : FakeObject<DisplayNode> {
  std::string name;
  int kind = kDisplayDocument;
  FakeDoc* doc = nullptr;
  FakeElem* top = nullptr;
  int uses = 0;
  // Listed among the formatted displays under the display root.
  bool listed = true;
};

struct FakeView : FakeObject<DocView> {
  std::string name;
  VmWord window = 0;
  FakeDisplay* display = nullptr;
  bool acceptsJumps = true;
  int32_t firstVisible = 0;
  int32_t visibleLength = 100;
  VmWord hostOptions = 0;
  // Going to a position records the place left in the context's history, as views do.
  bool recordsPlaces = false;
};

struct FakeGraphic : FakeObject<Graphic> {
  int32_t width = 0;
  int32_t height = 0;
  int uses = 0;
};

struct FakeGraphicView : FakeObject<GraphicView> {
  std::string name;
  VmWord window = 0;
  FakeId* entity = nullptr;
};

struct FakeWeb : FakeObject<Web> {
  std::string name;
  // The identifier it was loaded from (a real one, or a FakeId's handle); among the open webs
  // while open.
  ExtId* id = nullptr;
  bool open = false;
  int docWebCount = -1;
  bool editing = false;
  bool modified = false;
};

struct FakeAnchor : FakeObject<WebAnchor> {
  std::string name;
  FakeWeb* web = nullptr;
  std::vector<FakeAnchor*> linkEnds;
};

struct FakeDialog : FakeObject<DialogController> {
  VmWord window = 0;
  int kind = 0;
};

}  // namespace vm::test
