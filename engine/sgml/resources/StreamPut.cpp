// Sink writers.
#include "sgml/resources/StreamPut.h"

#include <cstring>

#include "sgml/resources/OutSink.h"

namespace vm {

// Writes strings, quoted literals, external identifiers and big-endian numbers to a byte sink.
// Null text puts nothing, not even the closing zero of StreamPutStrZ, but as a literal it becomes
// a pair of quotes.
void StreamPutStr(OutSink& sink, const char* text) {
  if (!text) return;
  sink.Write(text, std::strlen(text));
}

void StreamPutStrZ(OutSink& sink, const char* text) {
  if (!text) return;
  StreamPutStr(sink, text);
  sink.PutChar(0);
}

void StreamPutLiteral(OutSink& sink, const char* text) {
  if (!text) text = "";
  if (!std::strchr(text, '"')) {
    sink.PutChar('"');
    StreamPutStr(sink, text);
    sink.PutChar('"');
    return;
  }
  if (!std::strchr(text, '\'')) {
    sink.PutChar('\'');
    StreamPutStr(sink, text);
    sink.PutChar('\'');
    return;
  }
  // Text with both kinds of quote keeps double quotes outside and has the inner ones replaced:
  // a"b'c is written as "a&Q;b'c".
  sink.PutChar('"');
  for (const char* p = text; *p; ++p) {
    if (*p == '"') StreamPutStr(sink, "&Q;");
    else sink.PutChar(static_cast<uint8_t>(*p));
  }
  sink.PutChar('"');
}

// Without a public identifier the keyword SYSTEM is written even when no system identifier follows
// it.
void StreamPutExtId(OutSink& sink, const char* systemId, const char* publicId) {
  if (publicId) {
    StreamPutStr(sink, "PUBLIC ");
    StreamPutLiteral(sink, publicId);
  } else {
    StreamPutStr(sink, "SYSTEM");
  }
  if (systemId) {
    sink.PutChar(' ');
    StreamPutLiteral(sink, systemId);
  }
}

void StreamPutU16(OutSink& sink, uint32_t value) {
  sink.PutChar(static_cast<uint8_t>(value >> 8));
  sink.PutChar(static_cast<uint8_t>(value));
}

// Bits above the low 24 are dropped: 0x01020304 is written as 02 03 04.
void StreamPutU24(OutSink& sink, uint32_t value) {
  sink.PutChar(static_cast<uint8_t>(value >> 16));
  StreamPutU16(sink, value & 0xFFFF);
}

}  // namespace vm
