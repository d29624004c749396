// The navigation history: the places (a document named by its identifier, and a text position)
// that the user left, newest first, for stepping back and forward. HostNavHistory also tells the
// host when stepping becomes possible or impossible, and shows places through the host first.
#pragma once

#include <cstdint>

#include "api/Vellumat.h"
#include "core/NodeList.h"

namespace vm {

class EngineContext;
class ExtId;
class HostContext;
class SgmlDoc;

// A place: one use of the document's identifier, and a position.
class HistoryEntry : public ListNode {
 public:
  HistoryEntry(ExtId* id, int32_t position);
  ~HistoryEntry() override;

  ExtId* Id() const { return id_; }
  int32_t Position() const { return position_; }
  HistoryEntry* Older() const { return static_cast<HistoryEntry*>(Next()); }
  HistoryEntry* Newer() const { return static_cast<HistoryEntry*>(Prev()); }

 private:
  ExtId* id_;
  int32_t position_;
};

class NavHistory : public NodeList {
 public:
  static constexpr int32_t kMaxEntries = 51;

  explicit NavHistory(EngineContext& context) : context_(context) {}

  // Records a place being left. Ignored while the history itself shows a place. After a step
  // back, the cursor's entry and every newer one go first. The same place as the newest entry
  // is not recorded twice.
  virtual void Record(ExtId* id, int32_t position);
  // Steps back from the caller's place (identifier none when unknown); 1 when it moved.
  virtual int Back(ExtId* id, int32_t position);
  // Steps forward; 1 when it moved. Without a newer entry the cursor is cleared.
  virtual int Forward();
  // Shows a place: the context's range display at the position, forced.
  virtual void Show(SgmlDoc* document, int32_t position);

  bool CanBack() const;
  bool CanForward() const;
  int32_t Count() const { return count_; }
  HistoryEntry* Newest() const { return static_cast<HistoryEntry*>(First()); }
  HistoryEntry* Cursor() const { return cursor_; }

 protected:
  EngineContext& context_;

 private:
  void DeleteEntry(HistoryEntry* entry);
  // Loads the entry's document and shows it while busy, so the move is not recorded again.
  void ShowEntry(HistoryEntry* entry);

  int32_t count_ = 0;
  int32_t busy_ = 0;
  HistoryEntry* cursor_ = nullptr;
  // The entry the last record made; cleared when that entry is deleted.
  HistoryEntry* newest_ = nullptr;
};

class HostNavHistory : public NavHistory {
 public:
  explicit HostNavHistory(HostContext& host);

  // The base operation, then the host hears whether stepping back or forward is now possible.
  void Record(ExtId* id, int32_t position) override;
  int Back(ExtId* id, int32_t position) override;
  int Forward() override;
  // Through the host first, with the stepping view's window as the event object.
  void Show(SgmlDoc* document, int32_t position) override;

  // The window of the view on whose behalf the history steps; 0 outside a step.
  void SetEventWindow(VmWord window) { eventWindow_ = window; }
  VmWord EventWindow() const { return eventWindow_; }

 private:
  HostContext& host_;
  VmWord eventWindow_ = 0;
};

}  // namespace vm
