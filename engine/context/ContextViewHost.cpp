// Each question of the host interface, handed to the engine context.
#include "context/ContextViewHost.h"

#include "context/EngineContext.h"

namespace vm {

// Passes the views' questions on to the engine context it holds by reference, so that view code
// needs only the host interface. Apart from that reference it keeps no state, and the context must
// outlive it. Most methods forward their arguments and answers unchanged. GotoAnchor adds an
// argument that its callers don't have, and InterfaceText turns a borrowed text pointer into a
// string of its own.
VmWord ContextViewHost::RaiseEvent(VmWord object, VmWord event, VmWord a, VmWord b) {
  return context_.RaiseEvent(object, event, a, b);
}
const char* ContextViewHost::UntitledText() { return context_.UntitledText(); }
WindowMap* ContextViewHost::WindowRegistry() { return context_.WindowRegistry(); }
ViewList* ContextViewHost::DocViewList() { return context_.DocViewList(); }
std::unique_ptr<NodeList> ContextViewHost::NewMarkList() { return context_.NewMarkList(); }
bool ContextViewHost::DocCacheInUse() { return context_.DocCacheInUse(); }
void ContextViewHost::RememberDocument(SgmlDoc* document) { context_.RememberDocument(document); }
void ContextViewHost::ForgetDocument(SgmlDoc* document) { context_.ForgetDocument(document); }
void ContextViewHost::RecordPlace(SgmlDoc* document, int32_t position) {
  context_.RecordPlace(document, position);
}
int ContextViewHost::BringToTop(VmWord window) { return context_.BringToTop(window); }
void ContextViewHost::SetViewCursor(VmWord window, int x, int y, int width, int hitKind, int height,
                                    const sys::Cursor* cursor) {
  context_.SetViewCursor(window, x, y, width, hitKind, height, cursor);
}
const sys::Bitmap* ContextViewHost::BuiltinBitmap(int icon) { return context_.BuiltinBitmap(icon); }
const sys::Cursor* ContextViewHost::NamedCursor(int slot) { return context_.NamedCursor(slot); }
const sys::Cursor* ContextViewHost::WheelCursor(int cell) { return context_.WheelCursor(cell); }
const sys::Bitmap* ContextViewHost::OriginMark() { return context_.OriginMark(); }
bool ContextViewHost::PaintsOffscreen() { return context_.PaintsOffscreen(); }
int ContextViewHost::WheelLines() { return context_.WheelLines(); }
void ContextViewHost::GotoAnchor(WebAnchor* source, WebAnchor* target) {
  // The context's call takes a view first; callers here name none, so null goes in its place and
  // the result is dropped.
  context_.GotoAnchor(nullptr, source, target);
}
std::string ContextViewHost::InterfaceText(int index) {
  // GetItemText may answer with this very buffer, so the text is copied into the returned string
  // before the buffer goes.
  char buffer[128] = {};
  const char* text = context_.GetItemText(index, buffer);
  // A std::string can't be made from a null pointer, so a missing text becomes an empty one.
  return text ? text : "";
}

}  // namespace vm
