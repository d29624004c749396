// Window and dialog maps.
#include "view/WindowMap.h"

#include "view/DlgWnd.h"
#include "view/View.h"
#include "wnd/Window.h"

namespace vm {

// Keeps one record for each window and owns it until it is removed. FindOrCreate looks up or makes
// a record and readies it for a new view, and Add and Remove keep the table and the record's map
// pointer in step. DestroyAll takes each record out before destroying it, while the destructor
// deletes what is left.
WindowMap::~WindowMap() {
  while (auto* record = static_cast<HostWnd*>(table_.FirstRecord())) {
    table_.RemoveRecord(record);
    record->SetMap(nullptr);
    delete record;
  }
}

HostWnd* WindowMap::Find(VmWord window) const {
  return static_cast<HostWnd*>(table_.Find(&window, sizeof(window)));
}

HostWnd* WindowMap::First() const { return static_cast<HostWnd*>(table_.FirstRecord()); }

// A copy, so a loop over it does not depend on the table staying unchanged, though a record
// deleted meanwhile leaves a stale pointer.
std::vector<HostWnd*> WindowMap::All() const {
  std::vector<HostWnd*> records;
  for (HostWnd* record : table_.Records<HostWnd>()) records.push_back(record);
  return records;
}

HostWnd* WindowMap::FindOrCreate(VmWord window, unsigned flags, int addDefaultPalette) {
  HostWnd* record = Find(window);
  if (!record) {
    if (!wnd::IsWindow(window)) return nullptr;
    record = new HostWnd(window);
    if (addDefaultPalette) {
      bool alone = false;
      if (const gdi::HPALETTE palette = DefaultPaletteSource(&alone)) record->PaletteSources().SetPrimary(palette, alone);
    }
    Add(record);
  }
  // This runs for a found record too, so the caller can attach a view without meeting the old one.
  record->DetachClient();
  record->SetFlags(static_cast<uint8_t>(flags));
  record->SetScrollState(0);
  return record;
}

bool WindowMap::Add(HostWnd* record) {
  if (Find(record->WindowWord())) return false;
  table_.Insert(record);
  record->SetMap(this);
  return true;
}

void WindowMap::Remove(ViewWnd* record) {
  // A record in no map, or in another one, is left alone, so a second removal does nothing.
  if (record->Map() != this) return;
  table_.RemoveRecord(record);
  record->SetMap(nullptr);
}

void WindowMap::DestroyAll() {
  while (HostWnd* record = First()) {
    Remove(record);  // a Destroy that kept the record would loop for ever
    record->Destroy();
  }
}

DlgWnd* DialogMap::Find(VmWord window) const {
  return static_cast<DlgWnd*>(static_cast<WindowRecord*>(table_.Find(&window, sizeof(window))));
}

void DialogMap::Add(DlgWnd* record) { table_.Insert(record); }

void DialogMap::Remove(DlgWnd* record) { table_.RemoveRecord(record); }

View* FindViewOfKind(const WindowMap& map, VmWord window, int kind) {
  // A window of 0 skips the lookup and gives no view.
  HostWnd* record = window ? map.Find(window) : nullptr;
  if (!record || record->ClientKind() != kind) return nullptr;
  return record->Client();
}

}  // namespace vm
