// What layout asks of the engine context above it. The engine context implements it; with no
// context current (tools and tests that lay out alone) layout does without.
//
// Views are above layout, so a view is an opaque pointer here: the context hands each question
// on to the view or web it concerns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class ColorEntry;
class DisplayNode;
class DisplayRoot;
class ElemNode;
class FormatKey;
class Notation;
class SetupEntry;
class SgmlDoc;
class TextMark;

class LayoutHost {
 public:
  LayoutHost() = default;
  LayoutHost(const LayoutHost&) = delete;
  LayoutHost& operator=(const LayoutHost&) = delete;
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

  // The same texts as the view answers them, for generated text laid out or copied in a view;
  // a view that asks nothing of its own answers as the host does.
  virtual std::optional<std::string> ViewElementText(void* view, ElemNode* element,
                                                     const char* key) {
    return HostElementText(ViewDocument(view), element, key);
  }
  virtual std::optional<std::string> ViewEntityText(void* view, TextMark* mark, const char* key) {
    (void)view;
    return HostEntityText(mark, key);
  }

  // The context's colour entry of a name (made when missing), or none. Layout keeps entries as
  // device colours and compares them by address; their bytes come from ColorValue, which reads
  // them at each call, since a redefinition changes an entry in place.
  virtual ColorEntry* ResolveColor(const char* name) { (void)name; return nullptr; }
  // The entry's colour packed as the drawing layer's COLORREF (red in the low byte).
  virtual uint32_t ColorValue(const ColorEntry* entry) { (void)entry; return 0; }

  // Built-in icon n's height, width and the part of the height below the baseline, in screen
  // pixels; 0 when the bitmaps are not loaded.
  virtual int32_t BuiltinIconHeight(int icon) { (void)icon; return 0; }
  virtual int32_t BuiltinIconWidth(int icon) { (void)icon; return 0; }
  virtual int32_t BuiltinIconDescent(int icon) { (void)icon; return 0; }

  // The view repaints its background over the rectangle (device units, right and bottom
  // excluded).
  virtual void DrawViewBackground(void* view, int left, int top, int right, int bottom) {
    (void)view, (void)left, (void)top, (void)right, (void)bottom;
  }
  // The document the view shows, or none.
  virtual SgmlDoc* ViewDocument(void* view) { (void)view; return nullptr; }
  // The webs follow the element's link ends (with flag 0 the element alone supplies targets).
  virtual void ResolveLinkEnds(void* view, SgmlDoc* document, ElemNode* element, int flag) {
    (void)view, (void)document, (void)element, (void)flag;
  }
  // The webs evaluate the element's extended pointer and show its result.
  virtual void FollowTeiPointer(void* view, SgmlDoc* document, ElemNode* element) {
    (void)view, (void)document, (void)element;
  }

  // The root of the live displays; none without a context.
  virtual DisplayRoot* GetDisplayRoot() { return nullptr; }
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

  // The document views, in the view list's order, and what displays ask of them.
  virtual std::vector<void*> DocViews() { return {}; }
  virtual DisplayNode* ViewDisplay(void* view) { (void)view; return nullptr; }
  // The view lays out and repaints again.
  virtual void RelayoutView(void* view) { (void)view; }
  // The view lets go of its lines and items before its display is formatted again, and takes
  // the display again afterwards (laying out and repainting).
  virtual void ReleaseViewDisplay(void* view) { (void)view; }
  virtual void RebindViewDisplay(void* view) { (void)view; }
  // Takes the view out of the view list: its display is going.
  virtual void RemoveView(void* view) { (void)view; }
};

// The engine context in use, as layout sees it; none when no engine context is current.
LayoutHost* CurrentLayoutHost();

}  // namespace vm
