// Reading a parsed web document (document type WEB) into a web: its name, anchors with their
// locations, names, notes and flags, links, icons and version.
#pragma once

namespace vm {

class SgmlDoc;
class WebImpl;

// Fills the web from the document. Bad links (messages 33, 34) and bad anchors (36 to 39) are
// reported and skipped; the rest is read.
void ReadWeb(WebImpl& web, SgmlDoc& document);

}  // namespace vm
