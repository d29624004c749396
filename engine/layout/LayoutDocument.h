// The document whose text boxes read while they copy or expand their text: boxes hold positions
// and elements, not their document. A display's owner sets it around copying, as a part of the
// drawing level (DrawingLevel.h); without it the current view's document is used.
#pragma once

#include <cstdint>

namespace vm {

class SgmlDoc;

// The document set by the innermost ScopedLayoutDocument, else the current view's, else none.
SgmlDoc* CurrentLayoutDocument();

// Writes the text [from, to) of the current layout document into out, exactly to - from bytes
// (no NUL), preserved spaces as blanks; blanks when there is no document.
void CopyLayoutText(int32_t from, int32_t to, char* out);

class ScopedLayoutDocument {
 public:
  explicit ScopedLayoutDocument(SgmlDoc* document);
  ~ScopedLayoutDocument();
  ScopedLayoutDocument(const ScopedLayoutDocument&) = delete;
  ScopedLayoutDocument& operator=(const ScopedLayoutDocument&) = delete;
};

}  // namespace vm
