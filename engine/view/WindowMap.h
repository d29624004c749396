// The engine's records of host windows (WindowMap of HostWnd) and of its dialog windows
// (DialogMap of DlgWnd), each a 32-bucket table keyed by the whole window handle.
//
// Stand-in records: a HostWnd holds only its handle and flags, and raises VM_EV_WINDOW_DESTROYED
// for its window when destroyed, so the host's registrations for the window go with it.
#pragma once

#include <cstddef>

#include "api/Vellumat.h"
#include "core/HashTable.h"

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

class HostWnd : public WindowRecord {
 public:
  HostWnd(VmWord window, unsigned flags, int paletteFlag)
      : WindowRecord(window), flags_(flags), paletteFlag_(paletteFlag) {}
  ~HostWnd() override;
  unsigned Flags() const { return flags_; }
  int PaletteFlag() const { return paletteFlag_; }

 private:
  unsigned flags_;
  int paletteFlag_;
};

class DlgWnd : public WindowRecord {
 public:
  using WindowRecord::WindowRecord;
};

class WindowMap {
 public:
  WindowMap() : table_(kBuckets) {}
  HostWnd* Find(VmWord window) const;
  // The record of the window, made and added when missing.
  HostWnd* FindOrCreate(VmWord window, unsigned flags, int paletteFlag);
  // Destroys every record.
  void DestroyAll() { table_.Clear(); }
  int Count();

 private:
  static constexpr int kBuckets = 32;
  OwningHashTable table_;
};

class DialogMap {
 public:
  DialogMap() : table_(kBuckets) {}
  DlgWnd* Find(VmWord window) const;
  DlgWnd* FindOrCreate(VmWord window);
  void DestroyAll() { table_.Clear(); }

 private:
  static constexpr int kBuckets = 32;
  OwningHashTable table_;
};

}  // namespace vm
