// What the engine context answers the views: the kept documents, the history, and the
// engine-wide window settings and pictures.
#include "context/EngineContext.h"

#include "context/DocCache.h"
#include "context/NavHistory.h"
#include "search/RangeList.h"
#include "sgml/model/SgmlDoc.h"
#include "wnd/Cursor.h"

namespace vm {

namespace {

// Null for no document and also for a document without an entity; callers must test the result,
// since cache and history are both keyed by it.
ExtId* IdOf(SgmlDoc* document) { return document ? document->Entity() : nullptr; }

}  // namespace

std::unique_ptr<NodeList> EngineContext::NewMarkList() { return std::make_unique<RangeList>(); }

// A capacity of 0 switches keeping off even though the cache object exists.
bool EngineContext::DocCacheInUse() { return docCache_ && docCacheCapacity_ != 0; }

void EngineContext::RememberDocument(SgmlDoc* document) {
  if (document && DocCacheInUse()) docCache_->Remember(document);
}

// Tests the cache itself, not DocCacheInUse, so a document kept earlier can still be dropped after
// the capacity was set to 0.
void EngineContext::ForgetDocument(SgmlDoc* document) {
  ExtId* id = IdOf(document);
  if (id && docCache_ && docCache_->Find(id)) docCache_->Drop(id);
}

void EngineContext::RecordPlace(SgmlDoc* document, int32_t position) {
  ExtId* id = IdOf(document);
  if (id && navHistory_) navHistory_->Record(id, position);
}

const sys::Cursor* EngineContext::WheelCursor(int cell) {
  // The bounds test guards the array index; an empty slot also answers null.
  return cell >= 0 && cell < kWheelCursorCount ? Library().wheelCursors[cell].get() : nullptr;
}

const sys::Bitmap* EngineContext::OriginMark() { return Library().iconOrig.get(); }

bool EngineContext::PaintsOffscreen() { return Library().offscreen != 0; }

int EngineContext::WheelLines() { return Library().wheelScrollLines; }

int EngineContext::BringToTop(VmWord) { return 0; }

// Only the cursor is used here; the window, position and hit details are there for overrides.
void EngineContext::SetViewCursor(VmWord, int, int, int, int, int, const sys::Cursor* cursor) {
  wnd::SetCursor(cursor);
}

const sys::Bitmap* EngineContext::BuiltinBitmap(int) { return nullptr; }

const sys::Cursor* EngineContext::NamedCursor(int) { return nullptr; }

}  // namespace vm
