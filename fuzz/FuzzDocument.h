// A fixed document that a fuzz target runs its input over, parsed once.
#pragma once

#include <cstddef>

namespace vm {
class SgmlDoc;
}  // namespace vm

namespace vm::fuzz {

// Parses `text` as the file `systemId` under a context of its own; the context (whose block cache
// holds the text) and the document it answers live for the process. None when no document was made.
SgmlDoc* ParseFuzzDocument(const char* text, size_t length, const char* systemId);

}  // namespace vm::fuzz
