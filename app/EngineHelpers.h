// The viewer's engine helpers: the two or three engine calls it makes together in many places
// (loading a file, showing a document in a pane, scrolling by command name, reading a text).
// Each passes the engine's 0 or null on and shows nothing.
#pragma once

#include <string>
#include <vector>

#include "api/Vellumat.h"

namespace trevik {

class CEngineHandle;

// With messages, parse messages are shown by OnParserMessage, owned by the window.
VmHDoc LoadDocFile(const std::string& path, VmHWnd owner, bool messages);
VmWord ShowDocInWindow(VmHWnd window, VmHDoc doc, VmHSsh ssh, VmHNav nav, VmHWnd partner,
                       const CEngineHandle* start, const CEngineHandle* position, VmWord options);
VmWord ShowDocInWindowRaw(VmHWnd window, VmHDoc doc, VmHSsh ssh, VmHNav nav, VmHWnd partner,
                          VmHTag start, VmHTag position, VmWord options);
// Shows the document with its first navigator definition; false for no document.
bool ShowNavigatorDoc(VmHWnd window, VmHDoc doc);
// "doc" or "nav" (any case): that handle of the window's view, with a lock for the caller.
VmHandle ViewDocOrNav(VmHWnd window, const std::string& kind);
std::string GetStorageNameText(VmHandle handle);
// Shows the graphic entity named by the element's first attribute value in the graphic window.
bool ShowElementGraphic(VmHWnd docWindow, VmHWnd graphicWindow, const CEngineHandle& element,
                        VmWord options);
VmWord ShowTagInViewMarked(VmHWnd window, VmHTag element, VmWord mark);
VmWord NavLocateEntry(VmHWnd window, VmHTag element, VmWord* flags, VmWord* level, VmWord* count);
VmWord ClearViewSelection(VmHWnd window);
// The ranges of the window's selection (its marked hits), in order.
std::vector<VmRangeRecord> ViewRanges(VmHWnd window);
VmWord SelectViewRange(VmHWnd window, VmWord start, VmWord length);
VmWord CloseWindowView(VmHWnd window);
VmWord UnloadDocument(VmHDoc doc);
VmWord GetGraphicZoom(VmHWnd window);
void RegisterAnyObjectCallback(VmWord event, VmEventProc proc, VmWord userData);

// Cuts the ladder before its last "(" (with the character before it) and tries to move the
// element by what is left, again and again; true at the first move that succeeds, false once the
// text left is shorter than 7 characters or holds no "(".
bool ShortenLadderUntilFound(CEngineHandle* element, std::string ladder);

// The view command of a name ("top" 0 ... "last" 9, any case), or -1.
int ViewCommandOf(const std::string& name);
// Runs the named view command; another name scrolls to the handle when there is one.
void ScrollCommand(VmHWnd window, const std::string& name, VmHandle handle);

}  // namespace trevik
