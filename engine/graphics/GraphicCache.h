// The graphics cache of the engine context: loaded graphics shared by the views that show them.
//
// Stand-in: the cache keeps nothing yet. Its creation operations are real: StdGraphicCache, a
// plain application's cache, reads the built-in formats; NotationGraphicCache, the host
// context's kind, will also keep the host's notation handlers.
#pragma once

namespace vm {

class ElemNode;
class ExtId;
class Graphic;
class GraphicHost;
class OutputDevice;

class GraphicCache {
 public:
  GraphicCache() = default;
  GraphicCache(const GraphicCache&) = delete;
  GraphicCache& operator=(const GraphicCache&) = delete;
  virtual ~GraphicCache() = default;

  // A graphic from an element's content in the format, or none.
  virtual Graphic* CreateForElement(OutputDevice*, ElemNode*, const char* /*format*/) {
    return nullptr;
  }
  // A graphic from an entity's data in the format (mask may be none), or none.
  virtual Graphic* CreateForEntity(ExtId*, const char* /*format*/, ExtId* /*mask*/) {
    return nullptr;
  }
  // 1 when data of the format may stand in an element.
  virtual bool CanBeInline(const char* /*format*/) { return false; }

  // Deletes every cached graphic that nobody uses.
  void PurgeUnused() { ++purges_; }
  int PurgeCount() const { return purges_; }

 private:
  int purges_ = 0;
};

class StdGraphicCache : public GraphicCache {
 public:
  // The readers are those of the host's graphics factory at each call.
  explicit StdGraphicCache(GraphicHost& host) : host_(host) {}

  // "XPM" and "XBM" only.
  Graphic* CreateForElement(OutputDevice* device, ElemNode* element, const char* format) override;
  // "WMF"; "BMP" or "RGR"; "CGM"; "XPM"; "XBM" (any letter case), read under the wait cursor.
  Graphic* CreateForEntity(ExtId* entity, const char* format, ExtId* mask) override;
  bool CanBeInline(const char* format) override;

 private:
  GraphicHost& host_;
};

class NotationGraphicCache : public StdGraphicCache {
 public:
  using StdGraphicCache::StdGraphicCache;
};

}  // namespace vm
