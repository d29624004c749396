// A PDF file written directly, page by page: each page's drawing becomes one compressed content
// stream as it ends, and the faces its text shows are embedded once, cut down to the glyphs used,
// with a map back to the characters so the text can be extracted.
#pragma once

#include <cstdio>
#include <memory>

#include "gdi/PageDocument.h"

namespace vm::gdi {

std::unique_ptr<PageDocument> CreatePdfPages(std::FILE* file, double widthPt, double heightPt, int dpi);

}  // namespace vm::gdi
