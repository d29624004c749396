// The graphics cache of the engine context: loaded graphics shared by the views that show them.
//
// Placeholder: empty caches. NotationGraphicCache is the host context's kind, which also keeps
// the host's notation handlers; StdGraphicCache is a plain application's.
#pragma once

namespace vm {

class GraphicCache {
 public:
  GraphicCache() = default;
  GraphicCache(const GraphicCache&) = delete;
  GraphicCache& operator=(const GraphicCache&) = delete;
  virtual ~GraphicCache() = default;

  // Deletes every cached graphic that nobody uses.
  void PurgeUnused() { ++purges_; }
  int PurgeCount() const { return purges_; }

 private:
  int purges_ = 0;
};

class StdGraphicCache : public GraphicCache {};

class NotationGraphicCache : public GraphicCache {};

}  // namespace vm
