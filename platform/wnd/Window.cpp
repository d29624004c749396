// The headless window tree.
#include "wnd/Window.h"

#include <algorithm>
#include <map>

namespace vm::wnd {

namespace {

struct WindowRecord {
  WindowHandle parent;
  unsigned style;
  std::vector<WindowHandle> children;
};

struct WindowTree {
  std::map<WindowHandle, WindowRecord> windows;
  std::vector<WindowHandle> raised;
  // Far from small integers, so a window is never mistaken for a handle number or a count.
  WindowHandle next = 0x10000;
};

WindowTree& Tree() {
  static WindowTree tree;
  return tree;
}

WindowRecord* Find(WindowHandle window) {
  auto found = Tree().windows.find(window);
  return found == Tree().windows.end() ? nullptr : &found->second;
}

void CollectDescendants(WindowHandle window, std::vector<WindowHandle>& out) {
  const WindowRecord* record = Find(window);
  if (!record) return;
  for (WindowHandle child : record->children) {
    out.push_back(child);
    CollectDescendants(child, out);
  }
}

}  // namespace

WindowHandle CreateWindow(WindowHandle parent, unsigned style) {
  WindowTree& tree = Tree();
  WindowRecord* parentRecord = Find(parent);
  if (!parentRecord) parent = 0;
  WindowHandle window = tree.next++;
  tree.windows[window] = WindowRecord{parent, style, {}};
  // Inserting into the map leaves the parent's record where it was.
  if (parentRecord) parentRecord->children.push_back(window);
  return window;
}

bool DestroyWindow(WindowHandle window) {
  WindowRecord* record = Find(window);
  if (!record) return false;
  std::vector<WindowHandle> doomed{window};
  CollectDescendants(window, doomed);
  if (WindowRecord* parent = Find(record->parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  }
  for (WindowHandle gone : doomed) Tree().windows.erase(gone);
  return true;
}

bool IsWindow(WindowHandle window) { return Find(window) != nullptr; }

WindowHandle GetParent(WindowHandle window) {
  const WindowRecord* record = Find(window);
  return record ? record->parent : 0;
}

unsigned GetWindowStyle(WindowHandle window) {
  const WindowRecord* record = Find(window);
  return record ? record->style : 0;
}

bool IsWindowVisible(WindowHandle window) { return (GetWindowStyle(window) & kWsVisible) != 0; }

bool ShowWindow(WindowHandle window, bool visible) {
  WindowRecord* record = Find(window);
  if (!record) return false;
  record->style = visible ? (record->style | kWsVisible) : (record->style & ~kWsVisible);
  return true;
}

bool BringWindowToTop(WindowHandle window) {
  if (!Find(window)) return false;
  Tree().raised.push_back(window);
  return true;
}

std::vector<WindowHandle> ChildWindows(WindowHandle window) {
  std::vector<WindowHandle> children;
  CollectDescendants(window, children);
  return children;
}

const std::vector<WindowHandle>& RaiseLog() { return Tree().raised; }

void ClearRaiseLog() { Tree().raised.clear(); }

}  // namespace vm::wnd
