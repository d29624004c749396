// The document boxes read their text from.
#include "layout/LayoutDocument.h"

#include <cstring>
#include <vector>

#include "core/PagedText.h"
#include "layout/DrawingLevel.h"
#include "layout/LayoutView.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

SgmlDoc* CurrentLayoutDocument() {
  const DrawingLevel& level = CurrentLevel();
  if (level.document) return level.document;
  return level.view ? level.view->Document() : nullptr;
}

void CopyLayoutText(int32_t from, int32_t to, char* out) {
  if (to <= from) return;
  size_t length = static_cast<size_t>(to - from);
  SgmlDoc* document = CurrentLayoutDocument();
  PagedText* text = document ? document->Text() : nullptr;
  if (!text) {
    std::memset(out, ' ', length);
    return;
  }
  // The store ends its copy with a NUL, which the caller's buffer has no room for.
  std::vector<char> buffer(length + 1);
  text->CopyText(buffer.data(), from, to, true);
  std::memcpy(out, buffer.data(), length);
}

ScopedLayoutDocument::ScopedLayoutDocument(SgmlDoc* document) { PushDocumentLevel(document); }

ScopedLayoutDocument::~ScopedLayoutDocument() { PopLevel(LevelKind::kDocument); }

}  // namespace vm
