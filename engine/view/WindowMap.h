// The engine's records of host windows (WindowMap of HostWnd) and of its dialog windows
// (DialogMap of DlgWnd), each a 32-bucket table keyed by the whole window handle: handles are
// pointer-sized, and a shorter key would let two windows meet.
#pragma once

#include <cstddef>
#include <vector>

#include "api/Vellumat.h"
#include "core/HashTable.h"
#include "view/HostWnd.h"

namespace vm {

// A table record keyed by the bytes of a window handle.
class WindowRecord : public HashRecord {
 public:
  explicit WindowRecord(VmWord window) : window_(window) {}
  const char* KeyText() const override { return reinterpret_cast<const char*>(&window_); }
  size_t KeyLength() const override { return sizeof(window_); }
  VmWord Window() const { return window_; }

 private:
  VmWord window_;
};

class DlgWnd;

class WindowMap {
 public:
  WindowMap() : table_(kBuckets) {}
  // Deletes the records still there, without telling their views (DestroyAll tells them).
  ~WindowMap();
  WindowMap(const WindowMap&) = delete;
  WindowMap& operator=(const WindowMap&) = delete;

  HostWnd* Find(VmWord window) const;
  // Any record, none when the map is empty.
  HostWnd* First() const;
  // Every record, in the table's order.
  std::vector<HostWnd*> All() const;
  // The window's record, made and added when missing. Found or new, its view is detached and
  // its flag byte and scroll state set anew. None for a handle that is no live window: a host
  // hands the engine windows from outside, and a dead handle must not get a record.
  HostWnd* FindOrCreate(VmWord window, unsigned flags, int addDefaultPalette);
  // Adds the record unless one of its window is there already; false then.
  bool Add(HostWnd* record);
  void Remove(ViewWnd* record);
  // Destroys every record (each tells its view first).
  void DestroyAll();
  int Count() const { return static_cast<int>(table_.RecordCount()); }

 private:
  static constexpr int kBuckets = 32;
  HashTable table_;
};

// Does not own its records: each enters when made and leaves when its controller deletes it.
class DialogMap {
 public:
  DialogMap() : table_(kBuckets) {}
  DlgWnd* Find(VmWord window) const;
  void Add(DlgWnd* record);
  void Remove(DlgWnd* record);
  int Count() const { return static_cast<int>(table_.RecordCount()); }

 private:
  static constexpr int kBuckets = 32;
  HashTable table_;
};

// The view attached to the window's record when it is of the kind, else none (also for no
// record).
class View;
View* FindViewOfKind(const WindowMap& map, VmWord window, int kind);

}  // namespace vm
