/*
 * Bundles engine calls that belong together, such as finding a document, then its entity, then
 * showing the graphic, and passes single calls straight to the stubs. Handles fetched for one
 * operation sit in a CEngineHandle, which unlocks them on return. No helper keeps state between
 * calls.
 */
#include "EngineHelpers.h"

#include <strings.h>

#include <iterator>
#include <utility>

#include "EngineHandle.h"
#include "EngineStubs.h"
#include "ParserMessage.h"

namespace trevik {

// The full ladder is not tried, only its shortened forms, and the caller's text stays as it is
// because the parameter is a copy. "(1,A),(2,B),(3,C)" is cut at position 12 to the 11 characters
// "(1,A),(2,B)" and tried; if that fails, the next cut leaves "(1,A)", 5 characters, and the
// answer is false.
bool ShortenLadderUntilFound(CEngineHandle* element, std::string ladder) {
  for (;;) {
    const size_t open = ladder.rfind('(');
    // With the bracket at position 0 there is no character before it, and open - 1 would wrap
    // round.
    if (open == std::string::npos || open == 0) return false;
    ladder.resize(open - 1);
    if (ladder.size() < 7) return false;
    if (element->MoveTo(ladder)) return true;
  }
}

VmHDoc LoadDocFile(const std::string& path, VmHWnd owner, bool messages) {
  return CallVmLoadDoc(path.c_str(), nullptr, 0, messages ? &OnParserMessage : nullptr,
                       messages ? owner : 0);
}

VmWord ShowDocInWindow(VmHWnd window, VmHDoc doc, VmHSsh ssh, VmHNav nav, VmHWnd partner,
                       const CEngineHandle* start, const CEngineHandle* position, VmWord options) {
  // A null wrapper pointer becomes handle 0. Get only lends the handles, so both wrappers still
  // own their locks afterwards.
  return ShowDocInWindowRaw(window, doc, ssh, nav, partner, start ? start->Get() : 0,
                            position ? position->Get() : 0, options);
}

VmWord ShowDocInWindowRaw(VmHWnd window, VmHDoc doc, VmHSsh ssh, VmHNav nav, VmHWnd partner,
                          VmHTag start, VmHTag position, VmWord options) {
  return CallVmOpenDocView(window, doc, ssh, nav, partner, start, position, options);
}

bool ShowNavigatorDoc(VmHWnd window, VmHDoc doc) {
  if (!doc) return false;
  // Holds the navigator's lock until the view call has returned. When no navigator is found, 0 is
  // passed on and the document is still opened.
  CEngineHandle nav(CallVmLoadDocNav(doc, 0, nullptr, 0));
  return CallVmOpenDocView(window, doc, 0, nav.Get(), 0, 0, 0, 0) != 0;
}

VmHandle ViewDocOrNav(VmHWnd window, const std::string& kind) {
  if (strcasecmp(kind.c_str(), "doc") == 0) return CallVmGetViewDoc(window);
  if (strcasecmp(kind.c_str(), "nav") == 0) return CallVmGetViewNav(window);
  return 0;
}

std::string GetStorageNameText(VmHandle handle) {
  char buffer[300] = {};
  if (!handle || !CallVmGetStorageName(handle, buffer, sizeof buffer)) return "";
  buffer[sizeof buffer - 1] = 0;
  return buffer;
}

bool ShowElementGraphic(VmHWnd docWindow, VmHWnd graphicWindow, const CEngineHandle& element,
                        VmWord options) {
  std::string entityName = element.GetAttrValueAt(0);
  CEngineHandle doc(CallVmGetViewDoc(docWindow));
  if (!doc.IsValid()) return false;
  // Both wrappers unlock on each return from here, the entity before its document.
  CEngineHandle entity(CallVmFindDocEnt(doc.Get(), entityName.c_str()));
  if (!entity.IsValid()) return false;
  return CallVmShowGraphic(graphicWindow, entity.Get(), 0, 0, 0, options) != 0;
}

VmWord ShowTagInViewMarked(VmHWnd window, VmHTag element, VmWord mark) {
  return CallVmShowTagInView(window, element, 1, 1, mark);
}

VmWord NavLocateEntry(VmHWnd window, VmHTag element, VmWord* flags, VmWord* level,
                      VmWord* count) {
  return CallVmNavLocateEntry(window, element, flags, level, count);
}

VmWord ClearViewSelection(VmHWnd window) { return CallVmClearSelection(window); }
VmWord SelectViewRange(VmHWnd window, VmWord start, VmWord length) {
  return CallVmSelectRange(window, start, length);
}
std::vector<VmRangeRecord> ViewRanges(VmHWnd window) {
  std::vector<VmRangeRecord> ranges;
  // The vector's address travels as the callback's user data. The lambda captures nothing, which
  // lets it convert to a plain function pointer, and it copies each record into the vector.
  CallVmEnumSelRanges(
      window,
      [](VmWord range, VmWord into) -> VmWord {
        if (const auto* record = reinterpret_cast<const VmRangeRecord*>(range))
          reinterpret_cast<std::vector<VmRangeRecord>*>(into)->push_back(*record);
        return 0;
      },
      reinterpret_cast<VmWord>(&ranges));
  return ranges;
}

VmWord CloseWindowView(VmHWnd window) { return CallVmCloseView(window); }
// A CEngineHandle that holds this document must give it up with Release first, as unloading
// removes its lock too.
VmWord UnloadDocument(VmHDoc doc) { return CallVmUnloadDoc(doc); }
VmWord GetGraphicZoom(VmHWnd window) { return CallVmGetGraphicZoom(window); }

void RegisterAnyObjectCallback(VmWord event, VmEventProc proc, VmWord userData) {
  // Object 0 stands for any object. While no engine is bound, the registration waits in the queue
  // of EngineBinding.cpp.
  CallVmSetCallback(0, event, proc, userData);
}

int ViewCommandOf(const std::string& name) {
  static constexpr std::pair<const char*, int> kCommands[] = {
      {"top", VM_VIEWCMD_TOP},        {"pageup", VM_VIEWCMD_PAGE_UP},
      {"lineup", VM_VIEWCMD_LINE_UP}, {"linedown", VM_VIEWCMD_LINE_DOWN},
      {"pagedown", VM_VIEWCMD_PAGE_DOWN}, {"bottom", VM_VIEWCMD_BOTTOM},
      {"first", VM_VIEWCMD_FIRST_HIT}, {"prev", VM_VIEWCMD_PREV_HIT},
      {"next", VM_VIEWCMD_NEXT_HIT},  {"last", VM_VIEWCMD_LAST_HIT}};
  for (const auto& [text, command] : kCommands)
    if (strcasecmp(name.c_str(), text) == 0) return command;
  return -1;
}

void ScrollCommand(VmHWnd window, const std::string& name, VmHandle handle) {
  int command = ViewCommandOf(name);
  // 0 is a real command, so only a negative answer means an unknown name. A known name wins even
  // when a handle is given.
  if (command >= 0)
    CallVmViewCommand(window, command);
  else if (handle)
    CallVmScrollToHandle(window, handle);
}

}  // namespace trevik
