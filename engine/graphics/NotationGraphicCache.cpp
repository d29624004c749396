// The host context's graphics cache: the host's notation handlers, then the built-in readers.
#include <string>

#include "graphics/GraphicCache.h"
#include "graphics/GraphicHost.h"
#include "graphics/HostEventGraphic.h"
#include "graphics/HostGraphic.h"
#include "graphics/NotationHandler.h"

namespace vm {

namespace {

// A handle lent to the host for one call.
class LentHandle {
 public:
  LentHandle(GraphicHost& host, uint32_t handle) : host_(host), handle_(handle) {}
  // The handle goes back on every way out of the scope, so the host may use it only during the
  // call.
  ~LentHandle() { host_.ReturnHandle(handle_); }
  // A copy would return the same handle twice.
  LentHandle(const LentHandle&) = delete;
  LentHandle& operator=(const LentHandle&) = delete;
  VmWord Word() const { return static_cast<VmWord>(handle_); }

 private:
  GraphicHost& host_;
  uint32_t handle_;
};

// Width 64, minimum width 8, height 64, descent 0: what a new object gets when the host leaves the
// record alone.
constexpr VmHostSize kNewObjectSize{64, 8, 64, 0};

}  // namespace

NotationGraphicCache::~NotationGraphicCache() {
  // Gives back the registration's use only; a handler that graphics or placements still hold lives
  // on until they go.
  for (NotationHandler* handler : handlers_) handler->ReleaseUse();
}

void NotationGraphicCache::RegisterHandler(const VmWord* record) {
  // The new handler starts with one use, which the destructor releases. Handlers are asked in
  // order of registration, so for a shared format the earlier one goes first.
  if (record) handlers_.push_back(new NotationHandler(record));
}

// Tries the host's handlers, then the built-in readers, then the host's event procedure; the first
// to give an object or a graphic wins.
CachedGraphic* NotationGraphicCache::CreateForElement(SgmlDoc* document, ElemNode* element, const char* format) {
  // A copy: a host procedure may register handlers meanwhile.
  const std::vector<NotationHandler*> handlers = handlers_;
  for (NotationHandler* each : handlers) {
    if (!each->Serves(format) || !each->Has(VM_NH_CREATE_FOR_ELEMENT)) continue;
    // Keeps the handler through the call and until the new HostGraphic has taken its own use.
    HandlerUse handler(*each);
    VmHostSize size = kNewObjectSize;
    VmWord object;
    {
      LentHandle tag(Host(), Host().LendTag(document, element));
      object = handler->Call(VM_NH_CREATE_FOR_ELEMENT, tag.Word(), handler->UserData(), &size);
    }
    // An answer of 0 declines the element, and the next matching handler is asked.
    if (object) {
      ClampHostSize(size);
      return new HostGraphic(*handler, object, size);
    }
  }
  if (CachedGraphic* graphic = StdGraphicCache::CreateForElement(document, element, format)) return graphic;
  VmWord object;
  {
    LentHandle tag(Host(), Host().LendTag(document, element));
    object = Host().RaiseHostEvent(0, VM_EV_HOST_GRAPHIC_FORMAT, tag.Word(), reinterpret_cast<VmWord>(format));
  }
  return object ? new HostEventGraphic(object) : nullptr;
}

// Works like CreateForElement but ends with the built-in readers: no host event is raised for an
// entity.
CachedGraphic* NotationGraphicCache::CreateForEntity(ExtId* entity, const char* format, ExtId* mask) {
  const std::vector<NotationHandler*> handlers = handlers_;
  for (NotationHandler* each : handlers) {
    if (!each->Serves(format) || !each->Has(VM_NH_CREATE_FOR_ENTITY)) continue;
    HandlerUse handler(*each);
    VmHostSize size = kNewObjectSize;
    std::string maskPath;
    // A mask that is absent or does not resolve to a file reaches the host as null. The path is
    // lent from a local string, so it is valid only during the call.
    const bool hasMask = mask && Host().ResolveEntityFile(mask, maskPath);
    VmWord object;
    {
      LentHandle ent(Host(), Host().LendEntity(entity));
      object = handler->Call(VM_NH_CREATE_FOR_ENTITY, ent.Word(), handler->UserData(), &size,
                             hasMask ? maskPath.c_str() : nullptr);
    }
    if (object) {
      ClampHostSize(size);
      return new HostGraphic(*handler, object, size);
    }
  }
  return StdGraphicCache::CreateForEntity(entity, format, mask);
}

bool NotationGraphicCache::CanBeInline(const char* format) {
  if (StdGraphicCache::CanBeInline(format)) return true;
  // Handlers that serve only entities do not count. The list needs no copy here, as neither test
  // calls the host.
  for (NotationHandler* handler : handlers_)
    if (handler->Serves(format) && handler->Has(VM_NH_CREATE_FOR_ELEMENT)) return true;
  return false;
}

}  // namespace vm
