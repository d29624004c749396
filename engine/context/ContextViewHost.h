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
  void DeleteHotspot(Hotspot* hotspot) override;
  void OnDlgCreated(Dlg* dialog) override;
  bool WebIsEditing(Web* web) override;
  std::optional<std::string> WebName(Web* web) override;
  std::vector<WebAnchor*> LinkEnds(WebAnchor* anchor) override;
  WebAnchor* AddTextAnchor(Web* web, SgmlDoc* document, int32_t start, int32_t length) override;
  WebAnchor* AddGraphicAnchor(Web* web, ExtId* entity, int16_t x, int16_t y, int16_t w,
                              int16_t h) override;
  void RemoveLinks(Web* web, WebAnchor* anchor, WebAnchor* other) override;
  void FollowAnchor(WebAnchor* anchor) override;
  void GotoAnchor(WebAnchor* source, WebAnchor* target) override;
  void LocateAnchor(WebAnchor* anchor) override;
  void OnMarksChanged() override;
  std::string InterfaceText(int index) override;

 private:
  EngineContext& context_;
};

}  // namespace vm
