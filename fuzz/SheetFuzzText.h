// Style sheets, navigators and webs as texts for their targets: parsed with the project's DTDs,
// under a context that opens those files and the input and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "FuzzContext.h"
#include "sgml/resources/OutSink.h"

namespace vm {
class SgmlDoc;
}

namespace vm::fuzz {

class SheetFuzzContext : public FuzzContext {
 public:
  using FuzzContext::FuzzContext;
  std::unique_ptr<InStream> OpenInput(ExtId* entity, const char* path) override;
};

// Parses the text as a document with the project's DTDs and hands the document (none when the
// parse made none) to `use` while the parse's objects live. Webs read their notes verbatim, as
// the project's ENTITYRC has it. `failed`, when given, tells whether the parse stopped at an
// error.
void ParseSheetDocument(const char* data, size_t size, const std::function<void(SgmlDoc*)>& use,
                        bool* failed = nullptr);

class StringSink : public OutSink {
 public:
  void PutChar(uint8_t byte) override { text.push_back(static_cast<char>(byte)); }
  int64_t Tell() override { return static_cast<int64_t>(text.size()); }
  bool IsOpen() override { return true; }
  std::string text;
};

// What an object with a Write(OutSink*) saves.
template <typename Object>
std::string SavedText(Object& object) {
  StringSink sink;
  object.Write(&sink);
  return sink.text;
}

}  // namespace vm::fuzz
