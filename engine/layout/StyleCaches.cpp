// The cache pair stack.
#include "layout/StyleCaches.h"

#include <memory>
#include <vector>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "layout/FormatCache.h"
#include "layout/MergeCache.h"

namespace vm {

namespace {

struct CachePair {
  std::unique_ptr<FormatCache> formats;
  std::unique_ptr<MergeCache> merges;
};

struct CacheStack {
  CachePair current;
  std::vector<CachePair> saved;
  // Pushes refused since the last accepted one: their pops must leave the current pair alone.
  size_t refused = 0;
};

CacheStack& Stack() {
  static CacheStack stack;
  return stack;
}

}  // namespace

void PushStyleCaches() {
  CacheStack& stack = Stack();
  if (stack.saved.size() >= kMaxSavedStyleCaches) {
    // Counted after the message, which may unwind: a push that throws is no push to pop.
    ShowEngineMessage(kMsgInternalError, kIePlaceStyleCacheStack);
    ++stack.refused;
    return;
  }
  CachePair fresh{std::make_unique<FormatCache>(), std::make_unique<MergeCache>()};
  stack.saved.push_back(std::move(stack.current));
  stack.current = std::move(fresh);
}

void PopStyleCaches() {
  CacheStack& stack = Stack();
  if (stack.refused > 0) {
    --stack.refused;
    return;
  }
  if (stack.saved.empty()) return;
  CachePair leaving = std::move(stack.current);
  stack.current = std::move(stack.saved.back());
  stack.saved.pop_back();
}

FormatCache* CurrentFormatCache() { return Stack().current.formats.get(); }

MergeCache* CurrentMergeCache() { return Stack().current.merges.get(); }

size_t SavedStyleCacheCount() { return Stack().saved.size(); }

}  // namespace vm
