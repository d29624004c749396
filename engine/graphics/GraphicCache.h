// The graphics cache of the engine context: every picture loaded once and shared, most recently
// used first. A request finds a graphic by format and entity (the same entity, or an equal
// identifier whose data attributes agree) or by element; a creation first evicts unused
// graphics from the back while more than six are cached. Graphics in use are never evicted.
//
// StdGraphicCache, a plain application's cache, reads the built-in formats through the
// factory's readers; NotationGraphicCache, the host context's kind, asks the host's notation
// handlers first and offers elements nobody reads to the host's events.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

#include "api/Vellumat.h"

namespace vm {

class CachedGraphic;
class ElemNode;
class ExtId;
class FormatKey;
class GraphicHotspots;
class WebAnchor;
class WebFace;
class GraphicHost;
class NotationHandler;
class NotationTable;
class SgmlDoc;

class GraphicCache {
 public:
  // Unused graphics kept before a creation.
  static constexpr size_t kKeptGraphics = 6;

  GraphicCache() = default;
  GraphicCache(const GraphicCache&) = delete;
  GraphicCache& operator=(const GraphicCache&) = delete;
  // Graphics still in use are only marked orphaned (their last user deletes them).
  virtual ~GraphicCache();

  // A graphic from an element's content in the format, or none.
  virtual CachedGraphic* CreateForElement(SgmlDoc*, ElemNode*, const char* /*format*/) {
    return nullptr;
  }
  // A graphic from an entity's data in the format (mask may be none), or none.
  virtual CachedGraphic* CreateForEntity(ExtId*, const char* /*format*/, ExtId* /*mask*/) {
    return nullptr;
  }
  // 1 when data of the format may stand in an element.
  virtual bool CanBeInline(const char* /*format*/) { return false; }
  // The documents whose hotspot elements a new graphic collects. The base knows none.
  virtual std::vector<SgmlDoc*> LoadedDocuments() { return {}; }
  // The webs whose graphic anchors a new graphic collects. The base knows none.
  virtual std::vector<WebFace*> OpenWebs() { return {}; }

  // Get or create, with one use for the caller; none without a match and `create`, or when the
  // creation fails. A new graphic gets its descent from DESCENT or VALIGN.
  CachedGraphic* Acquire(SgmlDoc* document, ElemNode* element, ExtId* entity,
                         const FormatKey* format, ExtId* mask, bool create);
  // An entity of the document: format by its notation, mask by its MASK data attribute.
  CachedGraphic* AcquireInDoc(NotationTable& notations, SgmlDoc* document, ExtId* entity,
                              bool create);
  // An entity and a mask as an icon names them.
  CachedGraphic* AcquireEntity(NotationTable& notations, ExtId* entity, ExtId* mask);

  // Deletes every cached graphic that nobody uses.
  void PurgeUnused();
  // The document's hotspots leave every graphic, and the graphics whose document it is leave
  // the cache: its inline graphics (deleted, or orphaned while in use) and the entity graphics
  // requested through it that nobody uses; one in use stays, forgetting the document.
  void DropDocument(SgmlDoc* document);
  // A loaded document's hotspot elements become hotspots of the cached graphics of their
  // entities, in place of those the document gave before.
  void AddDocHotspots(SgmlDoc* document);
  // The hotspot elements of a document that name the graphic's entity (its own record of it,
  // by sameness of the external entities); none without.
  static const GraphicHotspots* HotspotRecord(SgmlDoc& document, const CachedGraphic& graphic);
  // One step of every placement's flashing hotspot outline; true when there was none to draw.
  bool AnimateHotspotOutlines();
  // One 50 ms step of every animated raster picture; true when none is animating any more.
  bool AnimateRasters();

  // Web hotspots of the graphics of the entity (every graphic with an entity, for none): those
  // of the web's anchors (any web's, for none) that are the anchor (any, for none) go; then the
  // anchor makes one, or without one the web's anchors on the entity (every open web's, for no
  // web) each make one.
  void RebuildWebHotspots(ExtId* entity, WebFace* web, WebAnchor* anchor);
  // The same without adding any.
  void DropWebHotspots(ExtId* entity, WebFace* web, WebAnchor* anchor);
  // The anchor's hotspots, and the flashing hotspots of the placements that are the anchor's,
  // read their geometry again; what shows them repaints when any did.
  void RefreshLocHotspots(ExtId* entity, WebAnchor* anchor);
  // Takes a graphic out of the cache, deleting it or marking it orphaned.
  void Remove(CachedGraphic* graphic);

  // The cached graphic at that address, or none: the address is compared, never followed.
  CachedGraphic* FindByAddress(const void* address) const;
  // Front (most recently used) first.
  const std::list<CachedGraphic*>& Graphics() const { return graphics_; }
  size_t Count() const { return graphics_.size(); }

 private:
  void EvictUnused();
  // Each device showing hotspot outlines of a graphic that changed repaints, once.
  static void RepaintOutlines(const std::vector<CachedGraphic*>& changed);
  // The graphics with an entity that is the same external entity (any entity, for none).
  std::vector<CachedGraphic*> GraphicsOf(ExtId* entity) const;
  // Removes the matching web hotspots of those graphics; the graphics changed.
  std::vector<CachedGraphic*> RemoveWebHotspots(const std::vector<CachedGraphic*>& graphics, WebFace* web,
                                                WebAnchor* anchor);
  static void SetDescent(CachedGraphic& graphic, ElemNode* element, ExtId* entity);
  // The web's anchors on the graphic's entity become its hotspots.
  static void AddWebHotspots(CachedGraphic& graphic, WebFace& web);

  std::list<CachedGraphic*> graphics_;  // owned; an orphaned one is no longer here
};

class StdGraphicCache : public GraphicCache {
 public:
  // The readers are those of the host's graphics factory at each call.
  explicit StdGraphicCache(GraphicHost& host) : host_(host) {}

  // "XPM" and "XBM" only.
  CachedGraphic* CreateForElement(SgmlDoc* document, ElemNode* element, const char* format) override;
  // "WMF"; "BMP" or "RGR"; "CGM"; "XPM"; "XBM" (any letter case), read under the wait cursor.
  CachedGraphic* CreateForEntity(ExtId* entity, const char* format, ExtId* mask) override;
  bool CanBeInline(const char* format) override;
  std::vector<SgmlDoc*> LoadedDocuments() override;
  std::vector<WebFace*> OpenWebs() override;

 protected:
  GraphicHost& Host() const { return host_; }

 private:
  GraphicHost& host_;
};

class NotationGraphicCache : public StdGraphicCache {
 public:
  using StdGraphicCache::StdGraphicCache;
  // Every handler loses the cache's use (graphics and placements made by one keep it).
  ~NotationGraphicCache() override;

  // A handler made from the host's record of VM_NOTATION_HANDLER_WORDS words, appended: the
  // first registered of a format is asked first. No record: nothing.
  void RegisterHandler(const VmWord* record);
  const std::vector<NotationHandler*>& Handlers() const { return handlers_; }

  // Each handler of the format with an element procedure, in order (the element lent as an
  // HTAG for the call); else the built-in readers; else VM_EV_HOST_GRAPHIC_FORMAT, whose
  // non-zero answer is a host-event graphic.
  CachedGraphic* CreateForElement(SgmlDoc* document, ElemNode* element, const char* format) override;
  // Each handler of the format with an entity procedure, in order (the entity lent as an HENT,
  // the mask's file given by path); else the built-in readers. No event.
  CachedGraphic* CreateForEntity(ExtId* entity, const char* format, ExtId* mask) override;
  // The built-in answer, or a handler of the format with an element procedure.
  bool CanBeInline(const char* format) override;

 private:
  std::vector<NotationHandler*> handlers_;  // one use each
};

}  // namespace vm
