// "vmtool search": a query over a document or a compiled one; one line per hit, "[start,end) <NAME>" for an element and "[start,end)
// \"text\"" for a text range, then "hits N". Parse and engine messages go to standard error.
#include "SearchCommand.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "ToolSupport.h"
#include "core/PagedText.h"
#include "search/RangeList.h"
#include "search/SearchDoc.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"

namespace vmtool {
namespace {

using namespace vm;

struct Options {
  CatalogSequence resolver;
  std::string sdataDir;
  int flags = 0;
  const char* scope = nullptr;
  const char* file = nullptr;
  const char* query = nullptr;
};

int Usage() {
  std::fputs("usage: vmtool search [--catalog FILE]... [--sdata-dir DIR] [--flags N] [--scope ID] "
             "DOC QUERY\n"
             "       DOC: a document, or a compiled one (vmtool compile)\n",
             stderr);
  return 2;
}

bool ReadOptions(int argc, char** argv, Options& options) {
  const ToolOption table[] = {
      SequenceCatalogOption(options.resolver),
      {"--sdata-dir", true,
       [&](const char* dir) {
         RequireSdataFolder(dir);
         options.sdataDir = Absolute(dir);
         return true;
       }},
      {"--flags", true,
       [&](const char* value) { return ReadNumber(value, INT_MIN, INT_MAX, options.flags, 0); }},
      TextOption("--scope", options.scope),
  };
  // A query may start with a dash; a document may not.
  auto operand = [&](const char* arg) {
    return !(DashShaped(arg) && !options.file) &&
           FillNextSlot(arg, {&options.file, &options.query});
  };
  return ReadToolArguments(argc, argv, table, operand) && options.file && options.query;
}

// Escaped as "vmtool esis" escapes data: backslash doubled, line ends as \n, other
// non-printing bytes octal; bytes above 127 as \xHH.
std::string Escaped(const char* text) {
  std::string out;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '\\') {
      out += "\\\\";
    } else if (*p == '\n') {
      out += "\\n";
    } else if (*p < 32 || *p == 127) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", *p);
      out += octal;
    } else if (*p > 127) {
      // Bytes of either code page, so goldens stay ASCII.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", *p);
      out += hex;
    } else {
      out.push_back(static_cast<char>(*p));
    }
  }
  return out;
}

int Search(SgmlDoc& doc, const Options& options) {
  ElemNode* scope = nullptr;
  if (options.scope) {
    scope = doc.FindById(options.scope);
    if (!scope) {
      std::fprintf(stderr, "vmtool: no element with the ID '%s'\n", options.scope);
      return 2;
    }
  }
  RangeList hits;
  const int count = SearchDoc(options.query, doc, scope, hits, options.flags);
  for (RangeItem* hit = hits.FirstItem(); hit; hit = hit->NextItem()) {
    std::printf("[%d,%d) ", hit->Start(), hit->End());
    if (hit->Element()) {
      std::printf("<%s>\n", hit->Element()->TypeNameText());
    } else {
      std::string text(static_cast<size_t>(hit->End() - hit->Start()) + 1, '\0');
      doc.Text()->CopyText(text.data(), hit->Start(), hit->End(), true);
      std::printf("\"%s\"\n", Escaped(text.c_str()).c_str());
    }
  }
  std::printf("hits %d\n", count);
  return 0;
}

// A query whose every term is text, over the whole document, with no word rule: its hits are
// found in the root's text range alone (regular expressions stop at element boundaries, word
// rules look at them, and element terms start with '<').
bool AsksOnlyText(const Options& options) {
  return !options.scope && !(options.flags & (kSearchRegex | kSearchWordStart | kSearchWordEnd)) &&
         !std::strchr(options.query, '<');
}

}  // namespace

int RunSearchCommand(int argc, char** argv) {
  ToolContext context;
  Options options;
  if (!ReadOptions(argc, argv, options)) return Usage();
  std::unique_ptr<EntityRc> entityRc;
  UseHomeDefaults(context, options.resolver, entityRc, options.sdataDir);
  const std::string path = Absolute(options.file);
  if (IsCompiledFile(path)) {
    context.UseResolvers(&options.resolver, entityRc.get());
    CountedRef<SgmlDoc> doc =
        AsksOnlyText(options) ? LoadCompiledText(context, path) : LoadCompiledFile(context, path);
    return doc && doc->Root() ? Search(*doc, options) : 3;
  }
  CountedRef<ExtId> id = ExtId::Make(&options.resolver, nullptr, nullptr, path.c_str(), nullptr, 0);
  HostSgmlParser parser(Report, 0, &options.resolver, entityRc.get(), nullptr, nullptr);
  parser.ParseDoc(id.Get(), false);
  SgmlDoc* doc = parser.Document();
  return doc && doc->Root() ? Search(*doc, options) : 3;
}

}  // namespace vmtool
