// One engine handle owned by the viewer: an element (HTAG) or, for a few operations, a document
// (HDOC). The wrapper owns one lock and gives it back when it takes another handle or goes.
#pragma once

#include <string>

#include "api/Vellumat.h"

namespace trevik {

class CEngineHandle {
 public:
  CEngineHandle() = default;
  // Takes over a lock the caller owns.
  explicit CEngineHandle(VmHandle handle) : handle_(handle) {}
  CEngineHandle(CEngineHandle&& other) noexcept : handle_(other.Release()) {}
  CEngineHandle& operator=(CEngineHandle&& other) noexcept;
  // A copy would unlock twice; duplicates are made explicitly with Assign.
  CEngineHandle(const CEngineHandle&) = delete;
  CEngineHandle& operator=(const CEngineHandle&) = delete;
  ~CEngineHandle() { Reset(); }

  VmHandle Get() const { return handle_; }
  bool IsValid() const { return handle_ != 0; }
  // Unlocks the held handle; empty afterwards.
  void Reset(VmHandle handle = 0);
  // Hands the lock to the caller; empty afterwards.
  VmHandle Release();

  void SetRoot(VmHDoc doc);
  void SetViewRoot(VmHWnd window);
  void SetViewDoc(VmHWnd window);
  void SetFirstVisible(VmHWnd window);
  void SetLastVisible(VmHWnd window);
  void SetAtPoint(VmHWnd window, int x, int y);
  void SetAtDocPos(VmHDoc doc, VmWord position);
  void SetAtPos(const CEngineHandle& other, VmWord position);
  // Holds a duplicate of the other's element.
  void Assign(const CEngineHandle& other);

  // Moves the held element; true when it moved (a failed move leaves it where it was).
  bool GoParent();
  bool GoFirstChild();
  bool GoPrevSibling();
  bool GoNextSibling();
  bool MoveTo(const std::string& ladder);

  std::string GetName() const;
  // The engine's own text of the name, which stays at one address while the document is loaded;
  // none without an element.
  const char* NameText() const;
  // The three texts are read into 300-byte buffers: at most 299 characters.
  std::string GetText() const;
  std::string GetLocation() const;
  std::string GetStorageName() const;
  int GetAttrCount() const;
  std::string GetAttrName(int index) const;
  // "" when the index is not below the attribute count.
  std::string GetAttrValueAt(int index) const;
  std::string GetAttrValue(const std::string& name) const;
  bool GetRange(VmWord* start, VmWord* length) const;
  int Compare(const CEngineHandle& other) const;
  bool IsSame(const CEngineHandle& other) const;

  bool AddToTagSet(VmHTagSet tagSet) const;
  bool ShowInWindow(VmHWnd window) const;
  void FollowLink() const;
  // A new HDOC lock for the caller.
  VmHDoc GetDoc() const;
  // A new element handle for the caller, not held.
  VmHTag FindTagAtPos(VmWord position) const;
  VmWord GetDocLength() const;
  bool UnloadDoc();

 private:
  VmHandle handle_ = 0;
};

}  // namespace trevik
