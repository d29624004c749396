// The loads behind the DTD and document exports, whatever the input (file, memory text or read
// procedure), and the closing of a document's views.
#pragma once

#include "api/Vellumat.h"

namespace vm {

class ExtId;
class HostContext;
class SgmlDoc;

// Parses the entity as a DTD, or with prolog only its prolog, and registers a snapshot of what
// it defined: an HDTD, or 0 when the parse failed or was stopped.
VmWord LoadDtdHandle(ExtId* entity, bool prolog, VmParseProc progress, VmWord userData);
// A loaded document of an equal identifier gets one more use and nothing is parsed; otherwise
// the entity is parsed (against the snapshot of a live HDTD) and the new document announced and
// put at the front of the loaded documents. An HDOC, or 0.
VmWord LoadDocHandle(ExtId* entity, VmWord dtd, VmParseProc progress, VmWord userData);
// Detaches the display of every document view that shows the document (event 0 for each view's
// window), then takes every tree view of it out of its window. Answers the document views.
int CloseDocViews(HostContext& host, SgmlDoc* document);
// The views CloseDocViews would close count as closing from now on (they close later, when the
// outermost frame returns).
void MarkDocViewsClosing(HostContext& host, SgmlDoc* document);

}  // namespace vm
