// Showing a graphic entity where a formatted view of a loaded document shows it inline.
#pragma once

namespace vm {

class ExtId;
class LayoutView;
class SgmlDoc;
struct GraphicRegion;

// The first reference to the entity (the same external entity) in a loaded document that a
// formatted display of the document shows with a box for it is shown in a view of that display;
// 1 when shown, 0 when no display shows the entity.
int ShowGraphicInDocs(ExtId* entity);

// The same search in the document (every loaded one when none is given); the display is shown
// at the reference through the view when one is given, and the view showing it highlights the
// region when one is given. 1 when shown.
int ShowGraphicInline(LayoutView* view, SgmlDoc* document, ExtId* entity,
                      const GraphicRegion* region);

}  // namespace vm
