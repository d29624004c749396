// The fixed document the pointer and link-location targets run their input over.
#pragma once

namespace vm {
class SgmlDoc;
}  // namespace vm

namespace vm::fuzz {

// Parsed once; none when it could not be.
SgmlDoc* LinkFuzzDoc();

}  // namespace vm::fuzz
