// The engine context as the views' host: a member of the context, one per host
// interface, that hands each question to the context's member of the same name (a host context
// may answer it through the host first).
#pragma once

#include "view/ViewHost.h"

namespace vm {

class EngineContext;

class ContextViewHost final : public ViewHost {
 public:
  explicit ContextViewHost(EngineContext& context) : context_(context) {}

  VmWord RaiseEvent(VmWord object, VmWord event, VmWord a, VmWord b) override;
  const char* UntitledText() override;
  WindowMap* WindowRegistry() override;
  ViewList* DocViewList() override;
  std::unique_ptr<NodeList> NewMarkList() override;
  bool DocCacheInUse() override;
  void RememberDocument(SgmlDoc* document) override;
  void ForgetDocument(SgmlDoc* document) override;
  void RecordPlace(SgmlDoc* document, int32_t position) override;
  int BringToTop(VmWord window) override;
  void SetViewCursor(VmWord window, int x, int y, int width, int hitKind, int height,
                     const sys::Cursor* cursor) override;
  const sys::Bitmap* BuiltinBitmap(int icon) override;
  const sys::Cursor* NamedCursor(int slot) override;
  const sys::Cursor* WheelCursor(int cell) override;
  const sys::Bitmap* OriginMark() override;
  bool PaintsOffscreen() override;
  int WheelLines() override;
  void GotoAnchor(WebAnchor* source, WebAnchor* target) override;
  std::string InterfaceText(int index) override;

 private:
  EngineContext& context_;
};

}  // namespace vm
