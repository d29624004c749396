// The graphics as the engine context and the graphics caches reach them beyond the members of one
// graphic: acquiring an entity's graphic, the hotspots of loaded documents, the built-in format
// readers and the animation of hotspot outlines.
//
// The engine context holds one, made by NewGraphicFactory; tests put fakes in its place.
#pragma once

#include <memory>

namespace vm {

class ElemNode;
class ExtId;
class FormatKey;
class Graphic;
class OutputDevice;
class SgmlDoc;
class WebAnchor;
class WebFace;

class GraphicFactory {
 public:
  virtual ~GraphicFactory() = default;

  // The graphic of an entity of the document, loaded when missing (with create set), with one
  // more use; none when it cannot be had.
  virtual Graphic* AcquireInDoc(SgmlDoc* document, ExtId* entity, bool create) = 0;
  // The graphic of an entity drawn through a mask entity (or none), as a style sheet's icon
  // names them, with one more use; none when it cannot be had. The base has none.
  virtual Graphic* AcquireForEntity(ExtId* entity, ExtId* mask);
  // The graphic the format makes of an element's content (a widget), made when missing, with
  // one more use; none when the format makes none. The base has none.
  virtual Graphic* Acquire(SgmlDoc* document, ElemNode* element, const FormatKey* format) {
    (void)document, (void)element, (void)format;
    return nullptr;
  }
  // A loaded document's hotspot records join the cached graphics.
  virtual void AddDocHotspots(SgmlDoc* document) = 0;
  // A document is going: the cached graphics forget what they knew of it.
  virtual void DropDocument(SgmlDoc* document) = 0;

  // The built-in readers (device and mask may be none); each answers a new graphic or none.
  virtual Graphic* LoadWmfGraphic(OutputDevice* device, ExtId* entity) = 0;
  // "BMP" or "RGR" (format as the notation table names it).
  virtual Graphic* LoadRasterGraphic(OutputDevice* device, ExtId* mask, ExtId* entity, const char* format) = 0;
  virtual Graphic* LoadCgmGraphic(OutputDevice* device, ExtId* entity) = 0;
  virtual Graphic* LoadXpmGraphic(OutputDevice* device, ExtId* mask, ExtId* entity) = 0;
  virtual Graphic* LoadXbmGraphic(OutputDevice* device, ExtId* mask, ExtId* entity) = 0;
  // A picture written in an element's content, read through the document's text.
  virtual Graphic* XpmGraphicFromElement(SgmlDoc* document, ElemNode* element) = 0;
  virtual Graphic* XbmGraphicFromElement(SgmlDoc* document, ElemNode* element) = 0;

  // One step of the flashing hotspot outlines; true when nothing is left to animate.
  virtual bool AnimateHotspotOutlines() = 0;
  // One 50 ms step of every animated raster picture; true when nothing is left to animate. The
  // base has none.
  virtual bool AnimateRasters() { return true; }

  // The cached graphics' web hotspots, as webs change their anchors (GraphicCache's members of
  // the same names). The base does nothing.
  virtual void RebuildWebHotspots(ExtId* entity, WebFace* web, WebAnchor* anchor) { (void)entity, (void)web, (void)anchor; }
  virtual void DropWebHotspots(ExtId* entity, WebFace* web, WebAnchor* anchor) { (void)entity, (void)web, (void)anchor; }
  virtual void RefreshLocHotspots(ExtId* entity, WebAnchor* anchor) { (void)entity, (void)anchor; }
};

// The graphics' factory for a new engine context: the context's graphics cache and notation
// table (found through the current context's graphics host) and the built-in readers of BMP,
// XBM, XPM and placeable metafiles, raster pictures through the imaging library, CGM through the
// import filter, and the cache's hotspots.
std::unique_ptr<GraphicFactory> NewGraphicFactory();

}  // namespace vm
