// Fuzz targets of the style-sheet and navigator files: the input is a document parsed with the
// project's DTDs, read, written, read and written again, and read and written a third time;
// the third text must equal the second (a save of an unchanged file changes nothing).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzTargets.h"
#include "SheetFuzzText.h"
#include "sgml/model/SgmlDoc.h"
#include "style/Navigator.h"
#include "style/StyleSheet.h"

namespace vm::fuzz {
namespace {

// Parses the text and writes what the reader made of it.
template <typename Object>
std::string ReadAndWrite(const char* data, size_t size) {
  std::string text;
  ParseSheetDocument(data, size, [&text](SgmlDoc* doc) {
    if (!doc) return;
    CountedRef<Object> object = MakeCounted<Object>(doc);
    text = SavedText(*object);
  });
  return text;
}

template <typename Object>
int RoundTrip(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  SheetFuzzContext context(data, size);
  std::string first = ReadAndWrite<Object>(reinterpret_cast<const char*>(data), size);
  std::string second = ReadAndWrite<Object>(first.data(), first.size());
  std::string third = ReadAndWrite<Object>(second.data(), second.size());
  if (third != second) {
    // The texts show where the saves differ.
    std::fprintf(stderr, "FIRST\n%s\nSECOND\n%s\nTHIRD\n%s\n", first.c_str(), second.c_str(),
                 third.c_str());
    std::abort();
  }
  return 0;
}

}  // namespace

int FuzzStyleSheet(const uint8_t* data, size_t size) {
  return RoundTrip<StyleSheet>(data, size);
}

int FuzzNavigator(const uint8_t* data, size_t size) { return RoundTrip<Navigator>(data, size); }

}  // namespace vm::fuzz
