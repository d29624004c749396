// "vmtool loc": one question about locations in a parsed document.
//   --tei POINTER        the landing place's ladder, node name and range, from the root
//   --follow TEXT        the ranges a link-location text shows, then "result N"
//   --describe START END the description of [START, END) and the range it resolves back to
//   --links ID           the link-location text of each target of the element's link, or the
//                        message number when there is none
#include "LocCommand.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include "ToolOptions.h"
#include "ToolSupport.h"
#include "layout/GraphicRegion.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"
#include "view/ChoiceList.h"
#include "web/LinkTargets.h"
#include "web/Location.h"
#include "web/LocationLadder.h"
#include "web/TeiPointer.h"
#include "web/TreeCursor.h"

namespace vmtool {
namespace {

using namespace vm;

// Prints what the engine would show instead of showing it.
class LocContext : public ToolContext {
 public:
  // The printed range is half-open, so position 10 with length 5 comes out as "show [10,15)".
  DocView* ShowRange(SgmlDoc*, ElemNode*, SgmlDoc* document, int32_t position, int32_t length,
                     int) override {
    // Documents are compared by address with the one Answer stored, so the suffix marks a range
    // that lies in some other document than the one asked about.
    std::printf("show [%d,%d)%s\n", position, position + length,
                document == followed ? "" : " in another document");
    // Nothing is opened, so there is no view to hand back.
    return nullptr;
  }
  int ShowGraphicRegion(SgmlDoc*, ExtId* entity, const GraphicRegion* region) override {
    std::printf("graphic %s", entity && entity->GetName() ? entity->GetName() : "?");
    // The region is optional: without one the line ends after the entity's name, or after "?" when
    // there is no entity or it has no name.
    if (region) std::printf(" %d %d %d %d", region->x, region->y, region->w, region->h);
    std::printf("\n");
    return 1;
  }
  // Answer must set this before it follows a text; while it is null, ShowRange would call every
  // real document another one.
  SgmlDoc* followed = nullptr;
};

// A null pointer means the option or operand was not given; ReadOptions counts the questions by
// that.
struct Options {
  CatalogSequence resolver;
  const char* file = nullptr;
  const char* tei = nullptr;
  const char* follow = nullptr;
  const char* links = nullptr;
  const char* describeStart = nullptr;
  const char* describeEnd = nullptr;
};

int Usage() {
  std::fputs("usage: vmtool loc [--catalog FILE]... DOC (--tei POINTER | --follow TEXT |\n"
             "       --describe START END | --links ID)\n",
             stderr);
  return 2;
}

bool ReadOptions(int argc, char** argv, Options& options) {
  bool describe = false;
  const ToolOption table[] = {
      SequenceCatalogOption(options.resolver),
      TextOption("--tei", options.tei),
      TextOption("--follow", options.follow),
      TextOption("--links", options.links),
      FlagOption("--describe", describe),
  };
  // The first operand is the document and may not look like an option. Further operands are taken
  // only once describe is set, and fill START, then END.
  auto operand = [&](const char* arg) {
    if (!options.file) return !DashShaped(arg) && FillNextSlot(arg, {&options.file});
    return describe && FillNextSlot(arg, {&options.describeStart, &options.describeEnd});
  };
  if (!ReadToolArguments(argc, argv, table, operand) || !options.file) return false;
  // Exactly one question is allowed: --tei with --links counts 2 and is refused, and a lone DOC
  // counts 0 and is refused too.
  const int questions = (options.tei != nullptr) + (options.follow != nullptr) +
                        (options.links != nullptr) + (describe ? 1 : 0);
  // END is the last slot to be filled, so checking it alone shows that START is there as well.
  return questions == 1 && (!describe || options.describeEnd);
}

// A cursor on a gap stands between nodes, so its ladder is built from the document offset instead
// of from a current node.
std::string Ladder(const TreeCursor& cursor) {
  std::string ladder;
  if (cursor.OnGap()) {
    LadderForPosition(ladder, *cursor.Document(), cursor.StartOffset());
  } else {
    LadderWriteStart(ladder, cursor.Current());
  }
  return ladder;
}

// ReadOptions let exactly one question through, so whatever is not --tei, --follow or --links
// falls through to --describe.
int Answer(SgmlDoc& doc, const Options& options, LocContext& context) {
  if (options.tei) {
    TreeCursor cursor(&doc, nullptr);
    if (!EvalTeiPointer(cursor, options.tei, nullptr, nullptr)) {
      std::printf("fail\n");
      return 1;
    }
    int64_t start = 0, end = 0;
    cursor.GetRange(start, end);
    std::printf("%s\nname %s\nrange [%lld,%lld)\n", Ladder(cursor).c_str(), cursor.NodeName(),
                static_cast<long long>(start), static_cast<long long>(end));
    return 0;
  }
  if (options.follow) {
    // Set before the call below, because ShowRange compares against it while the text is being
    // followed.
    context.followed = &doc;
    const int result = FollowLocationLadder(&doc, nullptr, options.follow);
    std::printf("result %d\n", result);
    return result ? 0 : 1;
  }
  if (options.links) {
    // An unknown ID ends with 2, as bad usage does, while an element that exists but has no link
    // targets ends with 1.
    ElemNode* element = FindElementById(doc, options.links);
    if (!element) {
      std::fprintf(stderr, "vmtool: no element with the ID '%s'\n", options.links);
      return 2;
    }
    std::unique_ptr<ChoiceList> list = CollectLinkTargets(nullptr, &doc, element, false);
    if (!list->FirstItem()) {
      std::printf("message 25\n");
      return 1;
    }
    for (ChoiceItem* item = list->FirstItem(); item; item = ChoiceList::NextItem(item))
      std::printf("%s\n", item->Describe().c_str());
    return 0;
  }
  int start = 0, end = 0;
  // The numbers are compared only after both have been read. An empty or reversed range, such as
  // 10 10 or 20 10, gets the usage text.
  if (!ReadNumber(options.describeStart, 0, INT_MAX, start) ||
      !ReadNumber(options.describeEnd, 0, INT_MAX, end) || end <= start)
    return Usage();
  std::optional<RangeDesc> desc = DescribeRange(doc, start, end);
  if (!desc) {
    std::printf("none\n");
    return 1;
  }
  std::printf("id %s\nmarkers", desc->id.empty() ? "(root)" : desc->id.c_str());
  for (int32_t marker : desc->markers) std::printf(" %d", marker);
  std::printf("\nfirst %d count %d\nnarrow %d %d\n", desc->firstToken, desc->tokenCount,
              desc->narrowStart, desc->narrowEnd);
  int64_t at = 0, length = 0;
  // The description is resolved again to show whether it leads back to the same place. The result
  // is a position and a length, so 120 and 30 print as [120,150).
  if (!ResolveRangeDesc(&doc, *desc, &at, &length)) {
    std::printf("resolves nowhere\n");
    return 1;
  }
  std::printf("resolves [%lld,%lld)\n", static_cast<long long>(at),
              static_cast<long long>(at + length));
  return 0;
}

}  // namespace

int RunLocCommand(int argc, char** argv) {
  LocContext context;
  Options options;
  if (!ReadOptions(argc, argv, options)) return Usage();
  const std::string path = Absolute(options.file);
  std::unique_ptr<EntityRc> entityRc;
  // This call is given the entityRc holder and may fill it, so the raw pointer is taken from it
  // only afterwards.
  UseHomeDefaults(context, options.resolver, entityRc, "");
  context.UseResolvers(&options.resolver, entityRc.get());
  CountedRef<SgmlDoc> doc;
  if (IsCompiledFile(path)) {
    doc = LoadCompiledFile(context, path);
  } else {
    CountedRef<ExtId> id = ExtId::Make(&options.resolver, nullptr, nullptr, path.c_str(), nullptr, 0);
    HostSgmlParser parser(Report, 0, &options.resolver, entityRc.get(), nullptr, nullptr);
    parser.ParseDoc(id.Get(), false);
    // The parser ends with this block; doc takes its own counted reference so the document is
    // still there for Answer.
    doc = CountedRef<SgmlDoc>::Share(parser.Document());
  }
  // Answer takes a reference and expects a root, so a missing document or an empty one stops here
  // with 3.
  return doc && doc->Root() ? Answer(*doc, options, context) : 3;
}

}  // namespace vmtool
