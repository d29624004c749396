// What differs between the single-byte and the double-byte engine library. Each library links
// exactly one variant unit that defines these.
#pragma once

namespace vm {

// The library's version text, "@(#) ..." (the form `what` finds in a binary).
const char* VariantVersionText();

}  // namespace vm
