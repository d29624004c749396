// "vmtool esis": the element tree in document order, one line per item; "vmtool parse": one
// summary line. Parse messages go to standard error.
#include "EsisCommand.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ToolSupport.h"
#include "core/PagedText.h"
#include "sgml/AttrDef.h"
#include "sgml/AttrValue.h"
#include "sgml/ElemNode.h"
#include "sgml/ElementType.h"
#include "sgml/Entity.h"
#include "sgml/EntityRc.h"
#include "sgml/ExtId.h"
#include "sgml/HostSgmlParser.h"
#include "sgml/SgmlDoc.h"
#include "sgml/TextMark.h"

namespace vmtool {
namespace {

using namespace vm;

struct Options {
  CatalogSequence resolver;
  std::unique_ptr<EntityRc> entityRc;
  std::string sdataDir;
  const char* file = nullptr;
  bool positions = false;
  bool marks = false;
  bool allAttrs = false;
};

// Escaped like ESIS data: backslash doubled, line ends as \n, other non-printing bytes octal.
std::string Escape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 32 || c == 127) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

class Printer {
 public:
  Printer(SgmlDoc& doc, const Options& options) : doc_(doc), options_(options) {
    for (TextMark* m = doc.Marks().First(); m; m = m->NextMark())
      if (m->Kind() == TextMark::kContentPi) pis_.push_back(m);
    std::stable_sort(pis_.begin(), pis_.end(), [](TextMark* a, TextMark* b) {
      return a->Position() < b->Position();
    });
  }

  void Element(const ElemNode* node) {
    const char* name = node->TypeNameText();
    if (name[0] == '#' && node->GetEntity()) {
      std::printf("&%s\n", node->GetEntity()->GetName());
      return;
    }
    if (options_.positions) std::printf("(%s %u %u\n", name, node->Start(), node->End());
    else std::printf("(%s\n", name);
    Attributes(node);
    int64_t at = node->Start();
    for (const ElemNode* child = node->FirstChild(); child; child = child->NextSibling()) {
      Data(at, child->Start());
      Element(child);
      at = std::max<int64_t>(at, child->End());
    }
    Data(at, node->End());
    std::printf(")%s\n", name);
  }

  // The text store's bytes, as written.
  std::string Raw(int64_t from, int64_t to) {
    if (to <= from || !doc_.Text()) return {};
    std::string buffer(static_cast<size_t>(to - from) + 1, '\0');
    doc_.Text()->CopyText(buffer.data(), static_cast<int32_t>(from), static_cast<int32_t>(to),
                          false);
    buffer.resize(static_cast<size_t>(to - from));
    return buffer;
  }

  std::string Text(int64_t from, int64_t to) {
    if (to <= from) return {};
    std::string buffer(static_cast<size_t>(to - from) * 2 + 2, '\0');
    int64_t n = doc_.CopyText(buffer.data(), from, to);
    buffer.resize(static_cast<size_t>(std::max<int64_t>(n, 0)));
    return buffer;
  }

 private:
  void Attributes(const ElemNode* node) {
    if (options_.allAttrs) {
      const AttrDefSet& set = node->Type()->Attrs();
      for (size_t i = 0; AttrDef* def = set.GetAt(i); ++i) {
        const char* value = node->GetAttr(def->NameText());
        std::printf("A%s %s\n", def->NameText(), value ? Escape(value).c_str() : "IMPLIED");
      }
      return;
    }
    for (AttrValue* const* v = node->GetAttrs(); v && *v; ++v)
      std::printf("A%s %s\n", (*v)->NameText(), Escape((*v)->ValueText()).c_str());
  }

  // The text [from, to), with the instructions in content at their places.
  void Data(int64_t from, int64_t to) {
    while (from < to) {
      auto pi = std::find_if(pis_.begin(), pis_.end(), [&](TextMark* m) {
        return m->Position() >= from && m->Position() < to;
      });
      int64_t stop = pi == pis_.end() ? to : (*pi)->Position();
      std::string data = Text(from, stop);
      if (!data.empty()) std::printf("-%s\n", Escape(data).c_str());
      if (pi == pis_.end()) return;
      std::printf("?%s\n", Escape(Raw((*pi)->Position(), (*pi)->End())).c_str());
      from = (*pi)->End();
    }
  }

  SgmlDoc& doc_;
  const Options& options_;
  std::vector<TextMark*> pis_;
};

void PrintDoc(SgmlDoc& doc, const Options& options) {
  Printer printer(doc, options);
  if (doc.Root()) printer.Element(doc.Root());
  for (TextMark* m = doc.Marks().First(); m; m = m->NextMark()) {
    if (m->Kind() >= TextMark::kPrologPiBefore && m->Kind() <= TextMark::kPrologPiAfter)
      std::printf("P%d %s\n", m->Kind(), Escape(printer.Raw(m->Position(), m->End())).c_str());
  }
  if (options.marks) {
    for (TextMark* m = doc.Marks().First(); m; m = m->NextMark())
      std::printf("M%d %u %u\n", m->Kind(), m->Position(), m->End());
  }
  if (doc.Title()) std::printf("T%s\n", Escape(doc.Title()).c_str());
}

int Usage(const char* command) {
  std::fprintf(stderr,
               "usage: vmtool %s [--catalog FILE]... [--entityrc FILE] [--sdata-dir DIR] "
               "[--positions] [--marks] [--all-attrs] FILE\n",
               command);
  return 2;
}

bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 0; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--catalog" && hasValue) {
      options.resolver.catalogs.push_back(std::make_unique<Catalog>(Absolute(argv[++i]).c_str()));
    } else if (arg == "--entityrc" && hasValue) {
      options.entityRc = std::make_unique<EntityRc>(&options.resolver, Absolute(argv[++i]).c_str());
      options.entityRc->Load();
    } else if (arg == "--sdata-dir" && hasValue) {
      options.sdataDir = Absolute(argv[++i]);
    } else if (arg == "--positions") {
      options.positions = true;
    } else if (arg == "--marks") {
      options.marks = true;
    } else if (arg == "--all-attrs") {
      options.allAttrs = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return false;
    } else if (!options.file) {
      options.file = argv[i];
    } else {
      return false;
    }
  }
  return options.file != nullptr;
}

// Parses the file; `use` sees the document when the parse made one. Answers the exit status.
template <typename Use>
int ParseFile(Options& options, Use use) {
  ToolContext context(options.sdataDir);
  std::string path = Absolute(options.file);
  CountedRef<ExtId> id =
      MakeCounted<ExtId>(&options.resolver, nullptr, nullptr, path.c_str(), nullptr, 0);
  bool stopped;
  {
    HostSgmlParser parser(Report, 0, &options.resolver, options.entityRc.get(), nullptr,
                          nullptr);
    parser.ParseDoc(id.Get(), false);
    stopped = parser.StopFlag();
    if (parser.Document()) use(*parser.Document(), parser);
  }
  return stopped ? 1 : 0;
}

int CountElements(const ElemNode* node) {
  int count = 0;
  for (; node; node = node->NextSibling()) count += 1 + CountElements(node->FirstChild());
  return count;
}

}  // namespace

int RunEsisCommand(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) return Usage("esis");
  return ParseFile(options, [&](SgmlDoc& doc, SgmlParser&) { PrintDoc(doc, options); });
}

int RunParseCommand(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) return Usage("parse");
  return ParseFile(options, [&](SgmlDoc& doc, SgmlParser& parser) {
    (void)parser;
    std::error_code error;
    auto read = std::filesystem::file_size(options.file, error);
    std::printf("bytes %lld elements %d text %lld\n", static_cast<long long>(read),
                CountElements(doc.Root()), static_cast<long long>(doc.TextLength()));
  });
}

}  // namespace vmtool
