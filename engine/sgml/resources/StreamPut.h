// Writers that put texts, literals and external identifiers into an output sink.
#pragma once

#include <cstdint>

namespace vm {

class OutSink;

// Every byte of the text; nothing for none.
void StreamPutStr(OutSink& sink, const char* text);
// Every byte and a NUL; nothing for none.
void StreamPutStrZ(OutSink& sink, const char* text);
// A literal: "" for none; in double quotes when the text holds none; else in apostrophes when
// it holds no apostrophe; else in double quotes with each double quote written as "&Q;".
void StreamPutLiteral(OutSink& sink, const char* text);
// PUBLIC and the public identifier as a literal, or SYSTEM without one; then, with a system
// identifier, a blank and the system identifier as a literal.
void StreamPutExtId(OutSink& sink, const char* systemId, const char* publicId);
// Big-endian integers of 16 and 24 bits, as binary formats store them; higher bits are dropped.
void StreamPutU16(OutSink& sink, uint32_t value);
void StreamPutU24(OutSink& sink, uint32_t value);

}  // namespace vm
