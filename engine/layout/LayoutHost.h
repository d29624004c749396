// What layout asks of the engine context above it. The engine context implements it; with no
// context current (tools and tests that lay out alone) layout does without.
//
// Only what the host answers is here: the views, displays, pictures and anchors layout works
// with answer for themselves (LayoutView, DisplayNode, Graphic, PlacedGraphic, WebAnchor).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/Vellumat.h"
#include "core/ModuleHost.h"

namespace vm {

class ColorEntry;
class DisplayFactory;
class ElemNode;
class FormatKey;
class LayoutView;
class Notation;
class SetupEntry;
class SgmlDoc;
class TextMark;

class LayoutHost : public ModuleHost {
 public:
  virtual ~LayoutHost() = default;

  // The SETUP file's FONTMAP replacement for a face, or none.
  virtual const char* FindFontMap(const char* face) { (void)face; return nullptr; }

  // The SETUP file's entry for a public identifier, or for a name; none when absent.
  virtual SetupEntry* FindSetupByPublicId(const char* publicId) { (void)publicId; return nullptr; }
  virtual SetupEntry* FindSetupByName(const char* name) { (void)name; return nullptr; }

  // The host's text for the key of an element's generated text, or of an entity reference's
  // (the mark's); none when the host gives none.
  virtual std::optional<std::string> HostElementText(SgmlDoc* document, ElemNode* element,
                                                     const char* key) {
    (void)document, (void)element, (void)key;
    return std::nullopt;
  }
  virtual std::optional<std::string> HostEntityText(TextMark* mark, const char* key) {
    (void)mark, (void)key;
    return std::nullopt;
  }

  // The context's colour entry of a name (made when missing), or none. Layout keeps entries as
  // device colours and compares them by address; their bytes come from ColorValue, which reads
  // them at each call, since a redefinition changes an entry in place.
  virtual ColorEntry* ResolveColor(const char* name) { (void)name; return nullptr; }
  // The entry's colour packed as the drawing layer's COLORREF (red in the low byte).
  virtual uint32_t ColorValue(const ColorEntry* entry) { (void)entry; return 0; }

  // Built-in icon n's height, width and the part of the height below the baseline, in screen
  // pixels; 0 when the bitmaps are not loaded.
  struct IconMetrics {
    int32_t height = 0;
    int32_t width = 0;
    int32_t descent = 0;
  };
  virtual IconMetrics BuiltinIconMetrics(int icon) { (void)icon; return {}; }

  // The webs follow the element's link ends (with flag 0 the element alone supplies targets).
  virtual void ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, int flag) {
    (void)view, (void)document, (void)element, (void)flag;
  }
  // The webs evaluate the element's extended pointer and show its result.
  virtual void FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element) {
    (void)view, (void)document, (void)element;
  }

  // The engine's display factory, whose display root a new document display joins; none without
  // a context.
  virtual DisplayFactory* Displays() { return nullptr; }
  // The host's visibility for an element whose style asks it: 0 shows it, 1 hides it, 2 hides it
  // and skips its content. The base shows it.
  virtual int QueryElementStyle(SgmlDoc* document, ElemNode* element) {
    (void)document, (void)element;
    return 0;
  }
  // The context's format key for a widget name (one per name, made on first use), or none.
  virtual const FormatKey* InternFormat(const char* name) { (void)name; return nullptr; }
  // The graphic format under which a notation's data shows inline, or none.
  virtual const FormatKey* FindInlineFormat(SgmlDoc* document, Notation* notation) {
    (void)document, (void)notation;
    return nullptr;
  }
};

// The engine context in use, as layout sees it; none when no engine context is current.
LayoutHost* CurrentLayoutHost();

}  // namespace vm
