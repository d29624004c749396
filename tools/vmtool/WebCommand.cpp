// "vmtool web [--catalog FILE]... [--save OUT] WEB [DOC]...": reads the web, loads the documents
// named after it (which then index the web's anchors), and prints the web: its name, version and
// entries, each anchor as "n FORMATID name="..." note=LEN flags" with the range it resolves to
// in a loaded document, and the links as "n -> m". With --save the web is written to OUT.
#include "WebCommand.h"

#include <cstdio>
#include <string>
#include <vector>

#include "ToolOptions.h"
#include "ToolSupport.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/FileSink.h"
#include "sys/SaveTarget.h"
#include "web/WebFactory.h"
#include "web/WebImpl.h"

namespace vmtool {
namespace {

using namespace vm;

// The first of the files is the web and the rest are documents; the pointers are kept as given,
// not copied.
struct WebOptions {
  std::vector<std::string> catalogs;
  const char* save = nullptr;
  std::vector<const char*> files;  // WEB [DOC]...
};

// Null prints like an empty text, as "", and quotes inside the text are not escaped.
std::string Quoted(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }

int Usage() {
  std::fputs("usage: vmtool web [--catalog FILE]... [--save OUT] WEB [DOC]...\n", stderr);
  return 2;
}

// Hands the id back through the reference because the web's registration needs the same one its
// document was loaded by. The result is null when the context has no loader.
CountedRef<SgmlDoc> LoadFile(ToolContext& context, const char* file, CountedRef<ExtId>& id) {
  const std::string path = Absolute(file);
  id = MakeCounted<ExtId>(context.GetCatalog(), nullptr, nullptr, path.c_str(), nullptr, 0);
  DocLoader* loader = context.GetDocLoader();
  return loader ? loader->FindOrLoad(id.Get()) : nullptr;
}

// Each flag brings its own leading space, so the caller appends the result directly and an anchor
// without flags adds nothing.
std::string Flags(WebAnchorImpl& anchor) {
  std::string flags;
  if (anchor.IsBookmark()) flags += " bookmark";
  if (anchor.IsHighlight()) flags += " hilite";
  if (anchor.LinkCount() > 0) flags += " links=" + std::to_string(anchor.LinkCount());
  return flags;
}

void PrintWeb(WebImpl& web) {
  const std::optional<std::string> name = web.GetName();
  std::printf("name %s\nversion %d\nentries %zu\n", name ? Quoted(name->c_str()).c_str() : "none",
              web.Version(), web.Docs().size());
  for (const auto& entry : web.Docs()) {
    ExtId* entity = entry->entity.Get();
    std::printf("entry %s %s\n", entity && entity->GetName() ? entity->GetName() : "?",
                entity ? entity->Format().c_str() : "none");
    SgmlDoc* document = LoadedDocumentOf(entity);
    // Anchors, like the links below, are printed from the back of their list, the reverse of the
    // stored order.
    for (auto it = entry->anchors.rbegin(); it != entry->anchors.rend(); ++it) {
      WebAnchorImpl& anchor = **it;
      std::printf("  %d %s name=%s note=%zu%s", anchor.Number(),
                  anchor.Location().FormatId(anchor.Number()).c_str(),
                  Quoted(anchor.GetName().c_str()).c_str(), anchor.FullNote().size(), Flags(anchor).c_str());
      int32_t start = 0;
      int32_t length = 0;
      // Only an anchor that resolves in a loaded document gets a range, and its end is exclusive:
      // start 10 and length 5 print as [10,15).
      if (document && anchor.ResolveIn(document, &start, &length))
        std::printf(" [%d,%d)", start, start + length);
      if (const std::optional<GraphicRegion> region = anchor.Location().GetRegion())
        std::printf(" region %d %d %d %d zoom %d", region->x, region->y, region->w, region->h, region->zoom);
      std::printf("\n");
    }
  }
  for (auto it = web.Links().rbegin(); it != web.Links().rend(); ++it)
    std::printf("link %d -> %d\n", it->from->Number(), it->to->Number());
}

}  // namespace

int RunWebCommand(int argc, char** argv) {
  WebOptions options;
  const ToolOption table[] = {
      CatalogOption(options.catalogs),
      TextOption("--save", options.save),
  };
  auto operand = [&](const char* arg) {
    // Refuses anything that looks like an option, so a mistyped one is not taken for a file name.
    if (OptionShaped(arg)) return false;
    options.files.push_back(arg);
    return true;
  };
  if (!ReadToolArguments(argc, argv, table, operand) || options.files.empty()) return Usage();
  NoteInputFile("web", options.files[0]);
  for (size_t i = 1; i < options.files.size(); ++i) NoteInputFile("document", options.files[i]);
  // Comes after the inputs are noted and before any file is loaded or written, so a refused output
  // leaves nothing half done.
  if (!OutputsSpareInputs({options.save})) return 2;
  ToolContext context;
  context.UseHomeResolvers(options.catalogs, std::string());
  CountedRef<ExtId> webId;
  CountedRef<SgmlDoc> webDoc = LoadFile(context, options.files[0], webId);
  // A missing document, one without a root and a refused web all leave null here, which the cast
  // passes on to the single error exit below.
  Web* opened = webDoc && webDoc->Root() ? context.Webs().AddWebFromDocument(webDoc.Get(), webId.Get()) : nullptr;
  auto* web = dynamic_cast<WebImpl*>(opened);
  if (!web) {
    std::fprintf(stderr, "vmtool web: cannot read %s\n", options.files[0]);
    return 3;
  }
  // Loaded only after the web is registered, since they index its anchors; the references are held
  // here so the documents outlast the printing and the save.
  std::vector<CountedRef<SgmlDoc>> documents;
  for (size_t i = 1; i < options.files.size(); ++i) {
    CountedRef<ExtId> id;
    documents.push_back(LoadFile(context, options.files[i], id));
  }
  PrintWeb(*web);
  // Puts the listing out before a save failure can write to standard error.
  std::fflush(stdout);
  if (!options.save) return 0;
  sys::NoteSaveError(0);
  FileSink sink(Absolute(options.save).c_str(), nullptr, false);
  const bool saved = web->Save(&sink);
  // Close stands first so that it runs even when the save failed; success needs both.
  if (sink.Close() == 1 && saved) return 0;
  ReportWriteFailure("vmtool web", options.save);
  return 1;
}

}  // namespace vmtool
