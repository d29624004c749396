// The navigation history's list logic and its host variant.
#include "context/NavHistory.h"

#include "context/HostContext.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"

namespace vm {

namespace {

// The caller's value with which the history's places reach the host (VM_EV_SHOW_PLACE).
constexpr VmWord kHistoryCallerValue = 3;

// Whether the identifiers name the same entity; none equals only none.
bool SameId(const ExtId* a, const ExtId* b) { return a && b ? a->Equals(*b) : a == b; }

}  // namespace

HistoryEntry::HistoryEntry(ExtId* id, int32_t position) : id_(id), position_(position) {
  if (id_) id_->AddRef();
}

HistoryEntry::~HistoryEntry() {
  if (id_) id_->Release();
}

void NavHistory::Record(ExtId* id, int32_t position) {
  if (busy_) return;
  if (cursor_) {
    HistoryEntry* stop = cursor_;
    cursor_ = nullptr;
    for (HistoryEntry* entry = Newest(); entry;) {
      HistoryEntry* older = entry->Older();
      bool wasCursor = entry == stop;
      DeleteEntry(entry);
      if (wasCursor) break;
      entry = older;
    }
  }
  if (newest_ && newest_->Position() == position && SameId(newest_->Id(), id)) return;
  if (count_ >= kMaxEntries) DeleteEntry(static_cast<HistoryEntry*>(Last()));
  newest_ = new HistoryEntry(id, position);
  Prepend(newest_);
  ++count_;
}

int NavHistory::Back(ExtId* id, int32_t position) {
  if (!newest_) return 0;
  HistoryEntry* before = cursor_;
  if (!cursor_) {
    if (id) Record(id, position);
    cursor_ = newest_;
  }
  HistoryEntry* older = cursor_->Older();
  if (!older) {
    // No step: the cursor stays where it was, so that the next record keeps the entries (a
    // cursor left on the newest entry would make it drop them all).
    cursor_ = before;
    return 0;
  }
  cursor_ = older;
  ShowEntry(older);
  return 1;
}

int NavHistory::Forward() {
  if (!cursor_) return 0;
  cursor_ = cursor_->Newer();
  if (!cursor_) return 0;
  ShowEntry(cursor_);
  return 1;
}

void NavHistory::Show(SgmlDoc* document, int32_t position) {
  context_.ShowRange(nullptr, nullptr, document, position, 0, 1);
}

bool NavHistory::CanBack() const { return newest_ && (!cursor_ || cursor_->Older()); }

bool NavHistory::CanForward() const { return cursor_ && cursor_->Newer(); }

void NavHistory::DeleteEntry(HistoryEntry* entry) {
  if (entry == newest_) newest_ = nullptr;
  if (entry == cursor_) cursor_ = nullptr;
  Remove(entry);
  delete entry;
  --count_;
}

void NavHistory::ShowEntry(HistoryEntry* entry) {
  CountedRef<SgmlDoc> document = context_.LoadDocument(entry->Id());
  if (!document) return;
  struct Busy {
    int32_t& counter;
    explicit Busy(int32_t& c) : counter(c) { ++counter; }
    ~Busy() { --counter; }
  } busy(busy_);
  Show(document.Get(), entry->Position());
}

HostNavHistory::HostNavHistory(HostContext& host) : NavHistory(host), host_(host) {}

void HostNavHistory::Record(ExtId* id, int32_t position) {
  NavHistory::Record(id, position);
  host_.ReportHistoryState();
}

int HostNavHistory::Back(ExtId* id, int32_t position) {
  int moved = NavHistory::Back(id, position);
  host_.ReportHistoryState();
  return moved;
}

int HostNavHistory::Forward() {
  int moved = NavHistory::Forward();
  host_.ReportHistoryState();
  return moved;
}

void HostNavHistory::Show(SgmlDoc* document, int32_t position) {
  host_.ShowRangeInView(eventWindow_, nullptr, nullptr, document, position, 0, 1,
                        kHistoryCallerValue);
}

}  // namespace vm
