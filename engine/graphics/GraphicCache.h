// The graphics cache of the engine context: every picture loaded once and shared, most recently
// used first. A request finds a graphic by format and entity (the same entity, or an equal
// identifier whose data attributes agree) or by element; a creation first evicts unused
// graphics from the back while more than six are cached. Graphics in use are never evicted.
//
// StdGraphicCache, a plain application's cache, reads the built-in formats through the
// factory's readers; NotationGraphicCache, the host context's kind, will also keep the host's
// notation handlers.
#pragma once

#include <cstddef>
#include <list>
#include <vector>

namespace vm {

class CachedGraphic;
class ElemNode;
class ExtId;
class FormatKey;
class GraphicHost;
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
  // The document's inline graphics leave the cache: deleted, or orphaned while in use.
  void DropDocument(SgmlDoc* document);
  // Takes a graphic out of the cache, deleting it or marking it orphaned.
  void Remove(CachedGraphic* graphic);

  // The cached graphic at that address, or none: the address is compared, never followed.
  CachedGraphic* FindByAddress(const void* address) const;
  // Front (most recently used) first.
  const std::list<CachedGraphic*>& Graphics() const { return graphics_; }
  size_t Count() const { return graphics_.size(); }

 private:
  void EvictUnused();
  static void SetDescent(CachedGraphic& graphic, ElemNode* element, ExtId* entity);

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

 private:
  GraphicHost& host_;
};

class NotationGraphicCache : public StdGraphicCache {
 public:
  using StdGraphicCache::StdGraphicCache;
};

}  // namespace vm
