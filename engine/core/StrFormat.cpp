// The engine's formatter.
#include "core/StrFormat.h"

#include <cstring>

namespace vm {

namespace {

// Where the formatter writes: a fixed buffer that drops what does not fit (keeping room for the
// NUL), or a growing string.
class FormatSink {
 public:
  FormatSink(char* buffer, size_t size) : at_(buffer), limit_(buffer + size - 1) {}
  explicit FormatSink(std::string& out) : string_(&out) {}

  void Put(char c) {
    if (string_) {
      string_->push_back(c);
    } else if (at_ < limit_) {
      *at_++ = c;
    }
  }
  void Put(const char* text, size_t length) {
    if (string_) {
      string_->append(text, length);
      return;
    }
    size_t room = static_cast<size_t>(limit_ - at_);
    if (length > room) length = room;
    std::memcpy(at_, text, length);
    at_ += length;
  }
  void Put(char c, int count) {
    for (int i = 0; i < count; ++i) Put(c);
  }
  char* Terminate() {
    *at_ = '\0';
    return at_;
  }

 private:
  char* at_ = nullptr;
  char* limit_ = nullptr;
  std::string* string_ = nullptr;
};

// The argument words in order; past the last one every word reads 0.
class WordReader {
 public:
  explicit WordReader(std::span<const uintptr_t> words) : words_(words) {}
  uintptr_t Next() { return next_ < words_.size() ? words_[next_++] : 0; }

 private:
  std::span<const uintptr_t> words_;
  size_t next_ = 0;
};

int BaseOf(char conversion) {
  switch (conversion) {
    case 'd':
    case 'u':
      return 10;
    case 'x':
    case 'X':
      return 16;
    case 'o':
      return 8;
    case 'b':
      return 2;
    default:
      return 0;
  }
}

void PutNumber(FormatSink& sink, uint32_t word, char conversion, int width, bool zeroFill) {
  const char* digitChars = conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  const uint32_t base = static_cast<uint32_t>(BaseOf(conversion));
  bool negative = conversion == 'd' && static_cast<int32_t>(word) < 0;
  uint32_t magnitude = negative ? 0u - word : word;
  char digits[32];  // base 2 of 32 bits at most
  int count = 0;
  do {
    digits[count++] = digitChars[magnitude % base];
    magnitude /= base;
  } while (magnitude);
  int fill = width - count - (negative ? 1 : 0);
  if (!zeroFill) sink.Put(' ', fill);
  if (negative) sink.Put('-');
  if (zeroFill) sink.Put('0', fill);
  while (count) sink.Put(digits[--count]);
}

// Formats the directive whose "%" is at percent; answers where copying goes on, or none when
// the directive is not one and the "%" is an ordinary byte.
const char* PutDirective(FormatSink& sink, const char* percent, WordReader& args) {
  const char* p = percent + 1;
  if (*p == '%') {
    sink.Put('%');
    return p + 1;
  }
  if (*p == 'c' || *p == 's') {
    uintptr_t word = args.Next();
    if (*p == 'c') {
      sink.Put(static_cast<char>(word & 0xFF));
    } else if (word) {
      const auto* text = reinterpret_cast<const char*>(word);
      sink.Put(text, std::strlen(text));
    }
    return p + 1;
  }
  bool zeroFill = *p == '0';
  if (zeroFill) ++p;
  int width = 1;
  if (*p >= '1' && *p <= '9') width = *p++ - '0';
  if (*p == 'l') ++p;
  if (!BaseOf(*p)) return nullptr;
  PutNumber(sink, static_cast<uint32_t>(args.Next()), *p, width, zeroFill);
  return p + 1;
}

void FormatCore(FormatSink& sink, const char* format, std::span<const uintptr_t> words) {
  WordReader args(words);
  const char* p = format;
  while (*p) {
    if (*p == '%') {
      if (const char* next = PutDirective(sink, p, args)) {
        p = next;
        continue;
      }
    }
    sink.Put(*p++);
  }
}

}  // namespace

char* StrFormatWords(char* buffer, size_t size, const char* format, std::span<const uintptr_t> args) {
  if (size == 0) return nullptr;
  FormatSink sink(buffer, size);
  FormatCore(sink, format, args);
  return sink.Terminate();
}

void StrFormatAppendWords(std::string& out, const char* format, std::span<const uintptr_t> args) {
  FormatSink sink(out);
  FormatCore(sink, format, args);
}

}  // namespace vm
