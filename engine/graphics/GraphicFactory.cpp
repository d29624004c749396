// The graphics' factory of an engine context: requests served from its cache, the built-in
// readers behind the cache's creations.
#include "graphics/GraphicFactory.h"

#include "core/CoreContext.h"
#include "graphics/CachedGraphic.h"
#include "graphics/CgmFilter.h"
#include "graphics/DibGraphic.h"
#include "graphics/GraphicCache.h"
#include "graphics/GraphicHost.h"
#include "graphics/GraphicLoaders.h"
#include "graphics/MetafileGraphic.h"
#include "graphics/RasterGraphic.h"
#include "graphics/RasterLibrary.h"

namespace vm {

// Looks up the current graphics host anew on each call and passes the request to that host's
// cache, to a built-in loader or to the CGM filter. Requests for a cached graphic answer null when
// the host or its cache is missing, and those by entity also when there is no notation table. The
// loader calls go past the cache and hand back what the reader made. The factory keeps no state of
// its own, so it can be made before the context has a cache.
Graphic* GraphicFactory::AcquireForEntity(ExtId*, ExtId*) { return nullptr; }

namespace {

GraphicCache* CurrentCache() {
  GraphicHost* host = CurrentGraphicHost();
  return host ? host->Cache() : nullptr;
}

class BuiltinGraphics final : public GraphicFactory {
 public:
  Graphic* AcquireInDoc(SgmlDoc* document, ExtId* entity, bool create) override {
    GraphicHost* host = CurrentGraphicHost();
    // The host answers null for cache and table until the context's set-up is complete, so an
    // early request gets no graphic instead of dereferencing null.
    if (!host || !host->Cache() || !host->Notations()) return nullptr;
    return host->Cache()->AcquireInDoc(*host->Notations(), document, entity, create);
  }
  Graphic* AcquireForEntity(ExtId* entity, ExtId* mask) override {
    GraphicHost* host = CurrentGraphicHost();
    if (!host || !host->Cache() || !host->Notations()) return nullptr;
    return host->Cache()->AcquireEntity(*host->Notations(), entity, mask);
  }
  Graphic* Acquire(SgmlDoc* document, ElemNode* element, const FormatKey* format) override {
    GraphicHost* host = CurrentGraphicHost();
    // No notation table is asked for here, so a widget can be had while the host has none.
    if (!host || !host->Cache() || !element || !format) return nullptr;
    return host->Cache()->Acquire(document, element, nullptr, format, nullptr, true);
  }
  void AddDocHotspots(SgmlDoc* document) override {
    GraphicHost* host = CurrentGraphicHost();
    if (host && host->Cache()) host->Cache()->AddDocHotspots(document);
  }
  void DropDocument(SgmlDoc* document) override {
    GraphicHost* host = CurrentGraphicHost();
    if (host && host->Cache()) host->Cache()->DropDocument(document);
  }
  // The qualifier is needed: inside the class the bare name finds this two-argument member, which
  // hides the free loader, and the call would not compile.
  Graphic* LoadWmfGraphic(OutputDevice*, ExtId* entity) override { return vm::LoadWmfGraphic(entity); }
  // Without the imaging library only BMP files are read, by the built-in reader.
  Graphic* LoadRasterGraphic(OutputDevice*, ExtId* mask, ExtId* entity, const char* format) override {
    // The member takes the mask before the entity, the free loader the entity before the mask.
    // Both are ExtId pointers, so the compiler would not notice a swap; the XPM and XBM calls
    // below turn them round in the same way.
    return vm::LoadRasterGraphic(ProcessRasterLibrary(), entity, mask, format);
  }
  Graphic* LoadCgmGraphic(OutputDevice*, ExtId* entity) override { return ProcessCgmFilter().Import(entity); }
  Graphic* LoadXpmGraphic(OutputDevice*, ExtId* mask, ExtId* entity) override {
    return vm::LoadXpmGraphic(entity, mask, ResolvePictureColor);
  }
  Graphic* LoadXbmGraphic(OutputDevice*, ExtId* mask, ExtId* entity) override {
    return vm::LoadXbmGraphic(entity, mask);
  }
  Graphic* XpmGraphicFromElement(SgmlDoc* document, ElemNode* element) override {
    return document && element ? vm::XpmGraphicFromElement(*document, *element, ResolvePictureColor) : nullptr;
  }
  Graphic* XbmGraphicFromElement(SgmlDoc* document, ElemNode* element) override {
    return document && element ? vm::XbmGraphicFromElement(*document, *element) : nullptr;
  }
  void RebuildWebHotspots(ExtId* entity, WebFace* web, WebAnchor* anchor) override {
    if (GraphicCache* cache = CurrentCache()) cache->RebuildWebHotspots(entity, web, anchor);
  }
  void DropWebHotspots(ExtId* entity, WebFace* web, WebAnchor* anchor) override {
    if (GraphicCache* cache = CurrentCache()) cache->DropWebHotspots(entity, web, anchor);
  }
  void RefreshLocHotspots(ExtId* entity, WebAnchor* anchor) override {
    if (GraphicCache* cache = CurrentCache()) cache->RefreshLocHotspots(entity, anchor);
  }
  bool AnimateRasters() override {
    GraphicCache* cache = CurrentCache();
    // Without a cache there is nothing to animate, and true says so; false would tell the caller
    // to go on stepping.
    return !cache || cache->AnimateRasters();
  }
  bool AnimateHotspotOutlines() override {
    GraphicHost* host = CurrentGraphicHost();
    return !host || !host->Cache() || host->Cache()->AnimateHotspotOutlines();
  }
};

}  // namespace

std::unique_ptr<GraphicFactory> NewGraphicFactory() { return std::make_unique<BuiltinGraphics>(); }

}  // namespace vm
