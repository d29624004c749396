// A view as layout sees it: what boxes, items and displays ask of the view they are laid out,
// painted or activated in. The document view implements it; views live above layout, so layout
// reaches them only through this class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "layout/Hotspot.h"

namespace vm {

class DisplayNode;
class ElemNode;
class ExtId;
class LayoutBox;
class LinkRule;
class Graphic;
class Navigator;
class PlacedGraphic;
class SgmlDoc;
struct GraphicRegion;

// The view's option bits that pictures and widgets read: a drag on a picture selects a region;
// placements outline their hotspots; pictures and widgets shrink to narrow lines.
inline constexpr uint16_t kViewPictureRegions = 0x0010;
inline constexpr uint16_t kViewOutlinesHotspots = 0x0040;
inline constexpr uint16_t kViewFitsPictures = 0x0080;

class LayoutView {
 public:
  LayoutView() = default;
  LayoutView(const LayoutView&) = delete;
  LayoutView& operator=(const LayoutView&) = delete;
  virtual ~LayoutView() = default;

  // The window handle of the view's device, which host events name; 0 when it has none.
  virtual VmWord Window() = 0;
  // The document of the view's display, or none.
  virtual SgmlDoc* Document() = 0;
  // The display shown, or none.
  virtual DisplayNode* Display() = 0;
  // Paints the view's background in the rectangle (device units, right and bottom excluded).
  virtual void DrawBackground(int left, int top, int right, int bottom) = 0;
  // The renderer of a graphic for items of the key (any object that tells such items apart): a
  // parked one of the same graphic and key, else a new one, or none when it cannot be placed.
  virtual PlacedGraphic* RendererForKey(Graphic* graphic, const void* key) = 0;
  // Keeps a renderer an item gave back for a re-layout to reuse; false when the view does not
  // keep it, and the caller releases it.
  virtual bool ParkEmbedded(PlacedGraphic* renderer, const void* key) = 0;
  // Repaints the text range [from, to) (marked ranges invert).
  virtual void RepaintRange(int32_t from, int32_t to) = 0;
  // Tells every visible line where it stands, passing the code and object to its items'
  // Notify (code 8 with an element: the element's generated link items invert themselves).
  virtual void PlaceLines(int code, intptr_t object) = 0;
  // Lays out again and repaints.
  virtual void Relayout() = 0;
  // Lets go of the lines and items before the display is formatted again, and takes the
  // display again afterwards (laying out and repainting).
  virtual void ReleaseDisplay() = 0;
  virtual void RebindDisplay() = 0;
  // The display shown is being deleted: the view forgets it without a release.
  virtual void DropDeletedDisplay() = 0;
  // The navigator the view shows its document with, or none; the navigator display jumps the
  // view to its entries' positions.
  virtual vm::Navigator* Navigator() = 0;
  virtual void GotoPos(int32_t position) = 0;
  // Takes and gives back a use of the view; a drawing level that holds one keeps the view alive
  // to the level's end, and the last use given back deletes the view.
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  // The navigator entry under the pointer that the view shows as current (its "at" icon), or
  // none; a navigator display's entries set it.
  virtual LayoutBox* CurrentNavEntry() = 0;
  virtual void SetCurrentNavEntry(LayoutBox* entry) = 0;
  // Shows the place of an element of the view's document (a navigator entry's title chosen):
  // the entry element, its title, and the position to go to.
  virtual void Jump(ElemNode* element, ElemNode* target, int32_t position) = 0;
  // Shows an element's attribute list (a start tag's mark chosen); a view without a window
  // shows nothing.
  virtual void ShowElementAttributes(SgmlDoc* document, ElemNode* element) {
    (void)document, (void)element;
  }
  // Links followed from the view: the host's handling of an element's activation (non-zero:
  // handled); a link element under its link rule (1 handled, also when it leads nowhere; 0 for
  // a form the view does not know); a range of a target document opened for a link from the
  // element; a range of a document shown.
  virtual int ActivateLink(SgmlDoc* document, ElemNode* element) = 0;
  virtual int ActivateLinkElement(ElemNode* element, const LinkRule* rule) = 0;
  virtual void OpenReference(SgmlDoc* document, ElemNode* element, SgmlDoc* target,
                             int32_t position, int32_t length) = 0;
  virtual void ShowDocPosition(SgmlDoc* document, int32_t position, int32_t length) = 0;

  // What pictures, launch icons and graphic icons ask of the view they are clicked in. The base
  // has no options, no selection and shows nothing.
  // The view's option bits among kViewPictureRegions, kViewOutlinesHotspots, kViewFitsPictures.
  virtual uint16_t PictureOptions() { return 0; }
  // Empties the selection and the highlighted region.
  virtual void ClearSelection() {}
  // Shows the region of the entity's graphic highlighted (the view takes the region).
  virtual void HiliteRegion(ExtId* entity, std::unique_ptr<Hotspot> region) {
    (void)entity, (void)region;
  }
  // Non-zero when the activation of the entity's launch icon was handled (a host view asks
  // the host); the icon does nothing more then.
  virtual int ActivateGraphic(ExtId* entity) { (void)entity; return 0; }
  // Runs the program of a launch icon of the entity; an empty vector reports the failure.
  virtual void LaunchProgram(const std::vector<std::string>& argv, ExtId* entity) {
    (void)argv, (void)entity;
  }
  // Shows the entity's graphic, a region of it when given; non-zero when shown.
  virtual int ShowGraphic(ExtId* entity, const GraphicRegion* region) {
    (void)entity, (void)region;
    return 0;
  }
  // Opens a view of the display (an element's own, behind its icon) at the position.
  virtual void OpenDisplay(SgmlDoc* document, ElemNode* element, DisplayNode* display,
                           int32_t position, int force) {
    (void)document, (void)element, (void)display, (void)position, (void)force;
  }
  // Brings the view's window to the front.
  virtual void BringToFront() {}
};

}  // namespace vm
