// "vmtool esis": the element tree in document order, one line per item; "vmtool parse": one
// summary line. Parse messages go to standard error.
#include "EsisCommand.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ToolSupport.h"
#include "core/Atom.h"
#include "core/HashTable.h"
#include "core/PagedText.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/FontDesc.h"
#include "sgml/model/Notation.h"
#include "sgml/model/LinkRuleTable.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "context/CompiledDocs.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/StyleSpec.h"
#include "sys/SaveTarget.h"
#include "variant/Variant.h"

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
  bool styles = false;
  bool model = false;
};

// Standard output through one buffer: a dump of a large document is millions of short lines.
class Writer {
 public:
  Writer() { buffer_.reserve(kFlushAt + 4096); }
  ~Writer() { Flush(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  Writer& operator<<(char c) {
    buffer_.push_back(c);
    return *this;
  }
  Writer& operator<<(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kFlushAt) Flush();
    return *this;
  }
  Writer& operator<<(uint32_t number) {
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%u", number);
    return *this << std::string_view(digits, static_cast<size_t>(n));
  }
  // Escaped like ESIS data: backslash doubled, line ends as \n, other non-printing bytes octal.
  // In the double-byte build a character's two bytes are written as they are, as onsgmls writes
  // Shift-JIS: a trail byte 0x5C is half a character, not a backslash.
  Writer& Escaped(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (classes_ && (classes_[c] & kLeadByte) && i + 1 < text.size() &&
          (classes_[static_cast<unsigned char>(text[i + 1])] & kTrailByte)) {
        buffer_.append(text.substr(i, 2));
        ++i;
      } else if (c == '\\') {
        buffer_ += "\\\\";
      } else if (c == '\n') {
        buffer_ += "\\n";
      } else if (c < 32 || c == 127) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", c);
        buffer_ += octal;
      } else {
        buffer_.push_back(static_cast<char>(c));
      }
    }
    if (buffer_.size() >= kFlushAt) Flush();
    return *this;
  }
  void Flush() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
    buffer_.clear();
  }

 private:
  static constexpr size_t kFlushAt = 1 << 16;
  static constexpr uint8_t kLeadByte = 0x01;
  static constexpr uint8_t kTrailByte = 0x02;
  std::string buffer_;
  // The double-byte build's byte classes; null in the single-byte build.
  const uint8_t* classes_ =
      VariantDoubleByteText() ? VariantDoubleByteText()->byteClasses : nullptr;
};

// One pass over the tree; the instructions in content are met in position order, so a cursor
// over them replaces a search per data run.
class Printer {
 public:
  Printer(SgmlDoc& doc, const Options& options, Writer& out)
      : doc_(doc), options_(options), out_(out) {
    for (TextMark* m = doc.Marks().First(); m; m = m->NextMark())
      if (m->Kind() == TextMark::kContentPi) pis_.push_back(m);
    std::stable_sort(pis_.begin(), pis_.end(), [](TextMark* a, TextMark* b) {
      return a->Position() < b->Position();
    });
  }

  // Iterative: documents may nest deeper than the stack allows.
  void Tree(const ElemNode* root) {
    struct Open {
      const ElemNode* node;
      const ElemNode* next;  // the child to print next
      int64_t at;            // where the text not yet printed starts
    };
    std::vector<Open> stack;
    if (!Start(root)) return;
    stack.push_back({root, root->FirstChild(), root->Start()});
    while (!stack.empty()) {
      Open& top = stack.back();
      if (!top.next) {
        Data(top.at, top.node->End());
        out_ << ')' << top.node->TypeNameText() << '\n';
        stack.pop_back();
        continue;
      }
      const ElemNode* child = top.next;
      top.next = child->NextSibling();
      Data(top.at, child->Start());
      top.at = std::max<int64_t>(top.at, child->End());
      if (Start(child)) stack.push_back({child, child->FirstChild(), child->Start()});
    }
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
  static const char* NodeClass(const ElemNode& node) {
    if (node.GetEntity()) return "entity";
    if (node.IsHotspot()) return "hotspot";
    if (node.GetIdValue()) return "id";
    if (node.GetAttrs()) return "attrs";
    return "plain";
  }

  // The start line and attributes; false for a data entity's node, which is one line and has no
  // content to print.
  bool Start(const ElemNode* node) {
    const char* name = node->TypeNameText();
    if (name[0] == '#' && node->GetEntity()) {
      out_ << '&' << node->GetEntity()->GetName();
      if (options_.model) out_ << ' ' << name << ' ' << uint32_t{node->Flags()};
      out_ << '\n';
      return false;
    }
    out_ << '(' << name;
    if (options_.positions) out_ << ' ' << node->Start() << ' ' << node->End();
    if (options_.model) out_ << ' ' << NodeClass(*node) << ' ' << uint32_t{node->Flags()};
    out_ << '\n';
    Attributes(node);
    return true;
  }

  void Attributes(const ElemNode* node) {
    if (options_.allAttrs) {
      const AttrDefSet& set = node->Type()->Attrs();
      for (size_t i = 0; AttrDef* def = set.GetAt(i); ++i) {
        const char* value = node->GetAttr(def->NameText());
        out_ << 'A' << def->NameText() << ' ';
        if (value) out_.Escaped(value);
        else out_ << "IMPLIED";
        out_ << '\n';
      }
      return;
    }
    for (AttrValue* const* v = node->GetAttrs(); v && *v; ++v) {
      out_ << 'A' << (*v)->NameText() << ' ';
      out_.Escaped((*v)->ValueText()) << '\n';
    }
  }

  // The text [from, to), with the instructions in content at their places.
  void Data(int64_t from, int64_t to) {
    while (from < to) {
      while (nextPi_ < pis_.size() && pis_[nextPi_]->Position() < from) ++nextPi_;
      TextMark* pi = nextPi_ < pis_.size() && pis_[nextPi_]->Position() < to ? pis_[nextPi_]
                                                                               : nullptr;
      int64_t stop = pi ? pi->Position() : to;
      std::string data = Text(from, stop);
      if (!data.empty()) {
        out_ << '-';
        out_.Escaped(data) << '\n';
      }
      if (!pi) return;
      out_ << '?';
      out_.Escaped(Raw(pi->Position(), pi->End())) << '\n';
      from = pi->End();
    }
  }

  SgmlDoc& doc_;
  const Options& options_;
  Writer& out_;
  std::vector<TextMark*> pis_;
  size_t nextPi_ = 0;
};

// What the document's instructions and its ENTITYRC entry associated with it: style sheets and
// navigators ("S" and "N", the name and the file), then the link rules, TAGLINK by element ("L")
// and ATTLINK by attribute and value ("K"), each with its condition, type and value ("-" for none),
// sorted so the table's bucket order does not show.
void PrintStyles(SgmlDoc& doc, Writer& out) {
  auto text = [](const char* value) { return std::string(value ? value : "-"); };
  auto name = [&](const Atom* atom) { return text(atom ? atom->Text() : nullptr); };
  for (const CountedRef<StyleSpec>& spec : doc.StyleSpecs()) {
    out << (spec->Kind() == StyleSpec::kNavigator ? 'N' : 'S') << text(spec->GetName()) << ' '
        << text(spec->GetSystemId()) << '\n';
  }
  auto rule = [&](const LinkRule& r) {
    return name(r.Condition()) + ' ' + text(r.TypeText()) + ' ' + text(r.ValueText());
  };
  std::vector<std::string> lines;
  if (HashTable* tags = doc.LinkRules().TagLinks()) {
    for (TagLinkEntry* entry : tags->Records<TagLinkEntry>()) {
      for (ListNode* n = entry->Rules().First(); n; n = n->Next())
        lines.push_back(std::string(1, 'L').append(name(entry->Name())).append(1, ' ')
                            .append(rule(*static_cast<LinkRule*>(n))));
    }
  }
  if (HashTable* atts = doc.LinkRules().AttLinks()) {
    for (AttLinkEntry* entry : atts->Records<AttLinkEntry>()) {
      for (ListNode* v = entry->Values().First(); v; v = v->Next()) {
        auto* value = static_cast<AttValueEntry*>(v);
        for (ListNode* n = value->Rules().First(); n; n = n->Next())
          lines.push_back(std::string(1, 'K').append(name(entry->Name())).append(1, ' ')
                              .append(name(value->Value())).append(1, ' ')
                              .append(rule(*static_cast<LinkRule*>(n))));
      }
    }
  }
  for (const ArchformLink& link : doc.ArchformLinks()) {
    lines.push_back("F" + link.form + " " + link.name + " " + text(link.attrValue.empty()
                                                                       ? nullptr
                                                                       : link.attrValue.c_str()) +
                    " " + link.type + " " + text(link.value.empty() ? nullptr : link.value.c_str()));
  }
  std::stable_sort(lines.begin(), lines.end());
  for (const std::string& line : lines) out.Escaped(line) << '\n';
}

std::string Or(const char* text) { return text ? text : "-"; }

std::string ValuesText(const AttrValue* const* values) {
  std::string text;
  for (const AttrValue* const* v = values; v && *v; ++v)
    text.append(" ").append((*v)->NameText()).append("=").append((*v)->ValueText());
  return text;
}

// What a mark carries besides its range: the notation of kinds 3 and 4, the entity of kind 4,
// the font of kind 5.
std::string MarkData(const TextMark& mark) {
  std::string text;
  if (mark.Kind() == TextMark::kNotationRun || mark.Kind() == TextMark::kEntityRef) {
    const auto& n = static_cast<const NotationMark&>(mark);
    text.append(" ").append(n.GetNotation() ? n.GetNotation()->Name() : "-");
    if (n.GetEntity()) text.append(" ").append(n.GetEntity()->GetName());
  } else if (mark.Kind() == TextMark::kSdata) {
    const FontDesc* f = static_cast<const SdataMarkRecord&>(mark).GetFormat();
    if (!f) return " -";
    text.append(" ").append(Or(f->FontFamily() ? f->FontFamily()->Text() : nullptr));
    text.append(" ").append(Or(f->FontColor() ? f->FontColor()->Text() : nullptr));
    text.append(" " + std::to_string(f->FontSlant()) + " " + std::to_string(f->FontWeight()) +
                " " + std::to_string(f->FontSize()) + " " + std::to_string(f->FontScale()));
  }
  return text;
}

// What a compiled document must carry besides the tree and the text: the general entities
// sorted by name, the hotspot records, the DOCWEB entries, the name-case rule and the DTD's
// public identifier.
void PrintModel(SgmlDoc& doc, Writer& out) {
  std::vector<std::string> lines;
  for (Entity* e = doc.FirstEntity(); e; e = doc.NextEntity()) {
    std::string line = "E" + std::string(e->GetName()) + " " + std::to_string(e->GetType());
    if (auto* x = dynamic_cast<ExternalEntity*>(e)) {
      line += " external " + Or(x->GetPublicId()) + " " + Or(x->GetSystemId()) + " " +
              Or(x->GetNotation() ? x->GetNotation()->Name() : nullptr) +
              ValuesText(x->GetDataAttrs());
    } else {
      line += " internal " + Or(e->GetText());
    }
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) out.Escaped(line) << '\n';
  lines.clear();
  for (GraphicHotspots* h = doc.Hotspots().First(); h; h = h->NextRecord()) {
    std::string line = "H" + std::string(h->GetEntity()->GetName());
    std::vector<std::string> ids;
    for (HotspotElemNode* n = h->FirstElement(); n; n = GraphicHotspots::NextElement(n))
      ids.push_back(Or(n->GetIdValue()));
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) line += " " + id;
    lines.push_back(line);
  }
  for (EntityResource* web = doc.Webs().FirstResource(); web; web = web->NextResource())
    lines.push_back("W" + Or(web->Entity() ? web->Entity()->GetSystemId() : nullptr));
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) out.Escaped(line) << '\n';
  out << "C" << uint32_t{doc.FoldNames()} << '\n';
  out << "D";
  out.Escaped(Or(doc.DtdId() ? doc.DtdId()->GetPublicId() : nullptr)) << '\n';
}

void PrintDoc(SgmlDoc& doc, const Options& options) {
  Writer out;
  Printer printer(doc, options, out);
  if (doc.Root()) printer.Tree(doc.Root());
  for (TextMark* m = doc.Marks().First(); m; m = m->NextMark()) {
    if (m->Kind() >= TextMark::kPrologPiBefore && m->Kind() <= TextMark::kPrologPiAfter) {
      out << 'P' << static_cast<uint32_t>(m->Kind()) << ' ';
      out.Escaped(printer.Raw(m->Position(), m->End())) << '\n';
    }
  }
  if (options.marks) {
    for (TextMark* m = doc.Marks().First(); m; m = m->NextMark()) {
      out << 'M' << static_cast<uint32_t>(m->Kind()) << ' ' << m->Position() << ' ' << m->End();
      if (options.model) out << MarkData(*m);
      out << '\n';
    }
  }
  if (doc.Title()) {
    out << 'T';
    out.Escaped(doc.Title()) << '\n';
  }
  if (options.styles) PrintStyles(doc, out);
  if (options.model) PrintModel(doc, out);
}

int Usage(const char* command) {
  std::fprintf(stderr,
               "usage: vmtool %s [--catalog FILE]... [--entityrc FILE] [--sdata-dir DIR] "
               "[--positions] [--marks] [--all-attrs] [--styles] [--model] FILE\n",
               command);
  return 2;
}

bool ReadOptions(int argc, char** argv, Options& options) {
  const ToolOption table[] = {
      SequenceCatalogOption(options.resolver),
      SequenceEntityRcOption(options.resolver, options.entityRc),
      {"--sdata-dir", true,
       [&](const char* dir) {
         RequireSdataFolder(dir);
         options.sdataDir = Absolute(dir);
         return true;
       }},
      FlagOption("--positions", options.positions),
      FlagOption("--marks", options.marks),
      FlagOption("--all-attrs", options.allAttrs),
      FlagOption("--styles", options.styles),
      FlagOption("--model", options.model),
  };
  auto operand = [&](const char* arg) {
    return !DashShaped(arg) && FillNextSlot(arg, {&options.file});
  };
  return ReadToolArguments(argc, argv, table, operand) && options.file != nullptr;
}

// Parses the file, or loads it when compiled; `use` sees the document when one was made. Answers
// the exit status.
template <typename Use>
int ParseFile(ToolContext& context, Options& options, Use use) {
  std::string path = Absolute(options.file);
  if (IsCompiledFile(path)) {
    context.UseResolvers(options.resolver.catalogs.empty() ? nullptr : &options.resolver,
                         options.entityRc.get());
    CountedRef<SgmlDoc> doc = LoadCompiledFile(context, path);
    if (!doc) return 1;
    use(*doc, nullptr);
    return 0;
  }
  CountedRef<ExtId> id =
      MakeCounted<ExtId>(&options.resolver, nullptr, nullptr, path.c_str(), nullptr, 0);
  bool stopped;
  {
    HostSgmlParser parser(Report, 0, &options.resolver, options.entityRc.get(), nullptr,
                          nullptr);
    parser.ParseDoc(id.Get(), false);
    stopped = parser.StopFlag();
    if (parser.Document()) use(*parser.Document(), &parser);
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
  // Current before the options load catalogs, so their messages have their texts.
  ToolContext context;
  Options options;
  if (!ReadOptions(argc, argv, options)) return Usage("esis");
  UseHomeDefaults(context, options.resolver, options.entityRc, options.sdataDir);
  return ParseFile(context, options, [&](SgmlDoc& doc, SgmlParser*) { PrintDoc(doc, options); });
}

int RunParseCommand(int argc, char** argv) {
  ToolContext context;
  Options options;
  if (!ReadOptions(argc, argv, options)) return Usage("parse");
  UseHomeDefaults(context, options.resolver, options.entityRc, options.sdataDir);
  return ParseFile(context, options, [&](SgmlDoc& doc, SgmlParser* parser) {
    // A stopped parse has no summary: its error says what became of the file.
    if (parser && parser->StopFlag()) return;
    std::error_code error;
    auto read = std::filesystem::file_size(options.file, error);
    std::printf("bytes %lld elements %d text %lld\n", static_cast<long long>(read),
                CountElements(doc.Root()), static_cast<long long>(doc.TextLength()));
  });
}

int RunCompileCommand(int argc, char** argv) {
  ToolContext context;
  Options options;
  if (argc < 2 || !ReadOptions(argc - 1, argv, options)) {
    std::fprintf(stderr,
                 "usage: vmtool compile [--catalog FILE]... [--entityrc FILE] [--sdata-dir DIR] "
                 "DOC OUT.vmb\n");
    return 2;
  }
  const char* out = argv[argc - 1];
  NoteInputFile("document", options.file);
  if (!OutputsSpareInputs({out}, OutputKind::kCompiled)) return 2;
  UseHomeDefaults(context, options.resolver, options.entityRc, options.sdataDir);
  int saved = 0;
  bool refused = false;
  sys::NoteSaveError(0);
  int status = ParseFile(context, options, [&](SgmlDoc& doc, SgmlParser* parser) {
    if (parser && parser->StopFlag()) return;
    // Every file the parse read is known now: a chapter, the DTD, a catalog.
    refused = !OutputsSpareInputs({out}, OutputKind::kCompiled);
    if (!refused) saved = SaveCompiledDoc(doc, out);
  });
  if (refused) return 2;
  if (status != 0) {
    std::fprintf(stderr, "vmtool: %s: the parse stopped; nothing saved\n", options.file);
    return 1;
  }
  if (!saved) {
    ReportWriteFailure("vmtool", out);
    return 1;
  }
  return 0;
}

}  // namespace vmtool
