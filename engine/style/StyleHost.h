// What the style code asks of the engine context above it: the host's condition functions, page
// numbers in the host's own forms, the kind of display being built, and the graphics behind
// icons. The engine context implements it; with no context current (tools and tests that use
// style sheets alone) the base answers: nothing there.
//
// Displays, views, graphics and renderers belong to modules above style and stay opaque here.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/ModuleHost.h"

namespace vm {

class CondCall;
class DisplayNode;
class DocView;
class ElemNode;
class Entity;
class ExtId;
class Format;
class Graphic;
class PlacedGraphic;
class SgmlDoc;

// The SDATA entity names of the bytes 0x80 to 0xFF (index byte - 0x80), none where a byte has
// none.
using StyleCharNames = std::array<CountedRef<Atom>, 128>;

class StyleHost : public ModuleHost {
 public:
  virtual ~StyleHost() = default;

  // The host's answer to a condition function the engine does not answer itself, for an element
  // of the document (and the entity it refers to, when the condition is evaluated for an
  // entity reference); none when the host has no answer.
  virtual std::optional<std::string> HostEvalFunction(const CondCall& call, SgmlDoc* document,
                                                      ElemNode* element, Entity* entity);
  // A page number or counter value in the form of kind 1 to 3 (the MISC counter styles); the
  // base writes it in decimal.
  virtual std::string FormatPageNumber(int32_t value, int kind);
  // The kind of the root display of the display being built: 1 node, 2 document, 3 navigator,
  // 4 print job; 0 for no display.
  virtual int RootDisplayKind(DisplayNode* display);

  // The graphic of an icon's entity (through the mask entity, or none) with one use for the
  // caller, or none when it cannot be had.
  virtual Graphic* AcquireIconGraphic(ExtId* entity, ExtId* mask);
  // Gives back one use of a graphic acquired above.
  virtual void ReleaseGraphic(Graphic* graphic);
  // Takes one more use of a graphic, for an icon definition that comes to hold it.
  virtual void AddGraphicUse(Graphic* graphic);
  // The view's renderer of the graphic for a format, or none when it cannot be placed.
  virtual PlacedGraphic* RendererFor(DocView* view, Graphic* graphic, const Format* format);

  // The document of an entity through the context's loader, with one use for the caller; none
  // when it cannot be loaded.
  virtual CountedRef<SgmlDoc> LoadEntityDocument(ExtId* entity);
  // The character names of a document type, from the document's SDATA entities and the
  // context's SDATA map; none without a map.
  virtual std::unique_ptr<StyleCharNames> CharNamesFor(ExtId* docType, SgmlDoc* document);
};

// The engine context in use, as the style code sees it; the base's answers when no engine
// context is current.
StyleHost& CurrentStyleHost();

}  // namespace vm
