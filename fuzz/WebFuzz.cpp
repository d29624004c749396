// Fuzz target of web files: the input is parsed with the project's web DTD and read into a web;
// when a web results it is saved, and the save read and saved three more times. Each save
// reverses the order of the lists it read (they keep the newest first), and the first save names
// entities by the resolved paths it writes where the input may have had relative ones, so the
// fourth save must equal the second byte for byte.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzTargets.h"
#include "SheetFuzzText.h"
#include "sgml/model/SgmlDoc.h"
#include "web/WebImpl.h"
#include "web/WebReader.h"
#include "web/WebWriter.h"

namespace vm::fuzz {
namespace {

// The save of the web read from the text; empty when no web results.
std::string ReadAndSave(const char* data, size_t size) {
  std::string text;
  ParseSheetDocument(data, size, [&text](SgmlDoc* doc) {
    if (!doc || !doc->Root()) return;
    WebImpl web(nullptr);
    ReadWeb(web, *doc);
    if (std::optional<std::string> saved = WebFileText(web)) text = std::move(*saved);
  });
  return text;
}

}  // namespace

int FuzzWeb(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  SheetFuzzContext context(data, size);
  const std::string first = ReadAndSave(reinterpret_cast<const char*>(data), size);
  if (first.empty()) return 0;
  const std::string second = ReadAndSave(first.data(), first.size());
  const std::string third = ReadAndSave(second.data(), second.size());
  const std::string fourth = ReadAndSave(third.data(), third.size());
  if (fourth != second) {
    std::fprintf(stderr, "SECOND\n%s\nTHIRD\n%s\nFOURTH\n%s\n", second.c_str(), third.c_str(),
                 fourth.c_str());
    std::abort();
  }
  return 0;
}

}  // namespace vm::fuzz
