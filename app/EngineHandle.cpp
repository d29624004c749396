/*
 * Keeps one engine lock per wrapper and gives it back through Reset. The Set methods fetch a new
 * handle and pass it to Reset, which unlocks the old one; the Go methods and MoveTo instead move
 * the element behind the handle already held. A handle of 0 means empty, and the moves and text
 * getters test for it before they call the engine. Release is the way out for a lock that the
 * caller or the engine is to take over.
 */
#include "EngineHandle.h"

#include "EngineStubs.h"

namespace trevik {
namespace {

constexpr int kTextBuffer = 300;

std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

CEngineHandle& CEngineHandle::operator=(CEngineHandle&& other) noexcept {
  // Release empties the source before Reset unlocks the old handle, so the lock changes owner and
  // is given back only once.
  if (this != &other) Reset(other.Release());
  return *this;
}

void CEngineHandle::Reset(VmHandle handle) {
  // The engine hands out one handle per object, one more lock each time: the same number again
  // still brings a lock of its own, so the held one goes back either way.
  if (handle_) CallVmUnlockHandle(handle_);
  handle_ = handle;
}

VmHandle CEngineHandle::Release() {
  VmHandle handle = handle_;
  handle_ = 0;
  return handle;
}

// The lookup runs before Reset unlocks the old handle. When it answers 0, the wrapper ends up
// empty and does not keep its former element; the other Set methods work the same way.
void CEngineHandle::SetRoot(VmHDoc doc) { Reset(CallVmGetRootTag(doc)); }
void CEngineHandle::SetViewRoot(VmHWnd window) { Reset(CallVmGetViewRootTag(window)); }
void CEngineHandle::SetViewDoc(VmHWnd window) { Reset(CallVmGetViewDoc(window)); }
void CEngineHandle::SetFirstVisible(VmHWnd window) { Reset(CallVmGetFirstVisibleTag(window)); }
void CEngineHandle::SetLastVisible(VmHWnd window) { Reset(CallVmGetLastVisibleTag(window)); }
void CEngineHandle::SetAtPoint(VmHWnd window, int x, int y) {
  Reset(CallVmTagAtPoint(window, x, y));
}
void CEngineHandle::SetAtDocPos(VmHDoc doc, VmWord position) {
  Reset(CallVmFindTagAtPos(doc, position));
}
// As the lookup comes before the unlock, other may be this wrapper itself.
void CEngineHandle::SetAtPos(const CEngineHandle& other, VmWord position) {
  Reset(CallVmFindTagAtPos(other.handle_, position));
}
void CEngineHandle::Assign(const CEngineHandle& other) {
  // Duplicated before the old lock goes, so assigning a wrapper to itself keeps the element.
  VmHandle duplicate = other.handle_ ? CallVmDupTag(other.handle_) : 0;
  Reset(duplicate);
}

// The held handle keeps its number while the engine moves the element it stands for, so no lock
// changes hands. An empty wrapper answers false.
bool CEngineHandle::GoParent() { return handle_ && CallVmTagParent(handle_) != 0; }
bool CEngineHandle::GoFirstChild() { return handle_ && CallVmTagFirstChild(handle_) != 0; }
bool CEngineHandle::GoPrevSibling() { return handle_ && CallVmTagPrevSibling(handle_) != 0; }
bool CEngineHandle::GoNextSibling() { return handle_ && CallVmTagNextSibling(handle_) != 0; }
bool CEngineHandle::MoveTo(const std::string& ladder) {
  return handle_ && CallVmTagMoveTei(handle_, ladder.c_str()) != 0;
}

// Unlike GetName, this passes on the engine's pointer uncopied, so it must not be used once the
// document is unloaded.
const char* CEngineHandle::NameText() const { return handle_ ? CallVmGetTagName(handle_) : nullptr; }

std::string CEngineHandle::GetName() const {
  return handle_ ? Text(CallVmGetTagName(handle_)) : "";
}

std::string CEngineHandle::GetText() const {
  char buffer[kTextBuffer] = {};
  if (!handle_ || !CallVmGetTagText(handle_, 0, buffer, kTextBuffer)) return "";
  // Ends the text even if all 300 bytes were filled, which leaves 299 characters.
  buffer[kTextBuffer - 1] = 0;
  return buffer;
}

std::string CEngineHandle::GetLocation() const {
  char buffer[kTextBuffer] = {};
  if (!handle_ || !CallVmGetTagLocation(handle_, buffer, kTextBuffer)) return "";
  buffer[kTextBuffer - 1] = 0;
  return buffer;
}

std::string CEngineHandle::GetStorageName() const {
  char buffer[kTextBuffer] = {};
  if (!handle_ || !CallVmGetStorageName(handle_, buffer, kTextBuffer)) return "";
  buffer[kTextBuffer - 1] = 0;
  return buffer;
}

int CEngineHandle::GetAttrCount() const {
  return handle_ ? static_cast<int>(CallVmGetTagAttrCount(handle_)) : 0;
}

std::string CEngineHandle::GetAttrName(int index) const {
  return handle_ ? Text(CallVmGetTagAttrName(handle_, index)) : "";
}

std::string CEngineHandle::GetAttrValueAt(int index) const {
  // GetAttrCount is 0 for an empty wrapper, so this test also guards the handle. With two
  // attributes, 0 and 1 pass and 2 gives an empty text.
  if (index < 0 || index >= GetAttrCount()) return "";
  // Values are fetched by name, so the index is turned into a name first.
  const char* name = CallVmGetTagAttrName(handle_, index);
  return name ? Text(CallVmGetTagAttrValue(handle_, name)) : "";
}

std::string CEngineHandle::GetAttrValue(const std::string& name) const {
  return handle_ ? Text(CallVmGetTagAttrValue(handle_, name.c_str())) : "";
}

bool CEngineHandle::GetRange(VmWord* start, VmWord* length) const {
  return handle_ && CallVmGetTagRange(handle_, start, length) != 0;
}

int CEngineHandle::Compare(const CEngineHandle& other) const {
  return static_cast<int>(CallVmCompareTags(handle_, other.handle_));
}

bool CEngineHandle::IsSame(const CEngineHandle& other) const {
  return handle_ && CallVmHandlesEqual(handle_, other.handle_) != 0;
}

bool CEngineHandle::AddToTagSet(VmHTagSet tagSet) const {
  return handle_ && CallVmAddToTagSet(tagSet, handle_) != 0;
}

bool CEngineHandle::ShowInWindow(VmHWnd window) const {
  return handle_ && CallVmScrollToHandle(window, handle_) != 0;
}

void CEngineHandle::FollowLink() const {
  if (handle_) CallVmFollowTagLink(handle_);
}

VmHDoc CEngineHandle::GetDoc() const { return handle_ ? CallVmGetTagDoc(handle_) : 0; }

VmHTag CEngineHandle::FindTagAtPos(VmWord position) const {
  return handle_ ? CallVmFindTagAtPos(handle_, position) : 0;
}

VmWord CEngineHandle::GetDocLength() const { return handle_ ? CallVmGetDocLength(handle_) : 0; }

bool CEngineHandle::UnloadDoc() {
  if (!handle_) return false;
  // Unloading removes every handle of the document, this one's lock with it.
  bool unloaded = CallVmUnloadDoc(Release()) != 0;
  // The wrapper is empty by now even when unloading failed, so its destructor unlocks nothing.
  return unloaded;
}

}  // namespace trevik
