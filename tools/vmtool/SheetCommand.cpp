// Loading style sheets through the context's cache, as the viewer does, and dumping them.
#include "SheetCommand.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ToolSupport.h"
#include "context/StyleSheetCache.h"
#include "core/Atom.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/FileSink.h"
#include "sgml/resources/StyleSpec.h"
#include "style/IconDef.h"
#include "style/Navigator.h"
#include "style/QualifiedStyle.h"
#include "style/Style.h"
#include "style/StyleList.h"
#include "style/StyleProps.h"
#include "style/StyleSheet.h"
#include "style/StyleTag.h"
#include "sys/SaveTarget.h"

namespace vmtool {
namespace {

using namespace vm;

// Runs two commands of the same shape: read the options, load the file as a document, find the
// style sheet or navigator it is or points to, print that, and save it when asked. LoadFile makes
// the identifier and the document, and Target picks from them the identifier that the context's
// cache then turns into the object to print. Target answers a borrowed pointer, so the caller
// holds both the identifier and the document until the cache has been asked. The printout goes
// first and the save last, so a failed save still leaves the full listing on standard output.
struct SheetOptions {
  std::vector<std::string> catalogs;
  std::string entityRc;
  const char* write = nullptr;
  const char* file = nullptr;
};

// Takes exactly one operand: a second one finds the slot taken and the command line is refused. A
// "--write" with nothing after it is read as an operand and fails on its dash, while a lone "-" is
// accepted as FILE. An unreadable catalog or ENTITYRC does not answer false but throws
// RefusedOptionFile.
bool ReadSheetOptions(int argc, char** argv, SheetOptions& options) {
  const ToolOption table[] = {
      CatalogOption(options.catalogs),
      EntityRcOption(options.entityRc),
      TextOption("--write", options.write),
  };
  auto operand = [&](const char* arg) {
    return !DashShaped(arg) && FillNextSlot(arg, {&options.file});
  };
  return ReadToolArguments(argc, argv, table, operand) && options.file != nullptr;
}

// Tells a missing text from a present one: null gives the bare word none, while a text that reads
// none comes out inside quotes.
std::string Quoted(const char* text) {
  return text ? std::string("\"").append(text).append("\"") : std::string("none");
}

// Quotes a value only when it holds a space, so that the pairs on a line can be told apart: 12
// stays 12, but Times Roman becomes "Times Roman".
std::string PropValue(const std::string& value) {
  return value.find(' ') == std::string::npos ? value : "\"" + value + "\"";
}

// Prints up to three lines for one format, always in the order before, style, after. A group with
// no property set gives no line at all.
void PrintGroups(const StyleFormat& format, const char* indent) {
  StyleProps props;
  StyleGetProps(format, props);
  static constexpr std::pair<int, const char*> kGroups[] = {
      {kPropsBefore, "before"}, {kPropsStyle, "style"}, {kPropsAfter, "after"}};
  for (const auto& [group, label] : kGroups) {
    std::string line;
    for (int i = 0; i < kStylePropCount; ++i) {
      // Asks whether the property is set, not whether its text is empty: one set to an empty text
      // still prints as its keyword and "=".
      if (!props[group][i]) continue;
      line.append(" ").append(StylePropTypeAt(i).keyword).append("=").append(
          PropValue(*props[group][i]));
    }
    if (!line.empty()) std::printf("%s%s%s\n", indent, label, line.c_str());
  }
}

// The unset marker is itself an int32_t, so it has to be caught here or it would be printed as if
// it were a real margin.
std::string MarginText(int32_t value) {
  if (value == StyleSheet::kMarginUnset) return "none";
  return std::to_string(value);
}

void PrintSheet(const StyleSheet& sheet) {
  std::printf("sheet %s dtd %s version %d label %s\n", Quoted(sheet.Name()).c_str(),
              Quoted(sheet.DtdName()).c_str(), sheet.Version(),
              Quoted(sheet.HardcopyLabel()).c_str());
  std::printf("margins top %s left %s right %s bottom %s\n",
              MarginText(sheet.GetMargin(StyleSheet::kTop)).c_str(),
              MarginText(sheet.GetMargin(StyleSheet::kLeft)).c_str(),
              MarginText(sheet.GetMargin(StyleSheet::kRight)).c_str(),
              MarginText(sheet.GetMargin(StyleSheet::kBottom)).c_str());
  for (IconDef* icon = sheet.FirstIcon(); icon; icon = icon->Next()) {
    // A mask can be absent, or present without a name. Both end as a null pointer here, which must
    // not reach the %s below.
    const char* mask = icon->Mask() ? icon->Mask()->GetName() : nullptr;
    std::printf("icon %s mask %s\n", icon->Name(), mask ? mask : "none");
  }
  // Styles link to the next one themselves, but the step from list to list has to be asked of the
  // sheet.
  for (StyleList* list = sheet.FirstStyleList(); list; list = sheet.NextStyleList(list)) {
    for (Style* style = list->First(); style; style = style->Next()) {
      std::printf("style %s occur %c\n",
                  StyleMakeTag(style->GetElementName(), style->GetContext()).c_str(),
                  style->OccurrenceLetter());
      PrintGroups(*style, "  ");
      // The qualified variants come after the style's own groups and are indented deeper, so that
      // their properties are not read as the style's.
      for (QualifiedStyle* q = style->FirstQualified(); q; q = q->Next()) {
        std::printf("  qualifier %s\n", q->Qualifier().c_str());
        PrintGroups(*q, "    ");
      }
    }
  }
}

// Writes an identifier the way a declaration does. With both parts it gives PUBLIC "p" "s", with
// the system part alone SYSTEM "s", and with neither, or for a null identifier, none.
std::string IdText(ExtId* id) {
  if (!id) return "none";
  std::string text;
  if (id->GetPublicId()) text += "PUBLIC " + Quoted(id->GetPublicId());
  // The keyword SYSTEM is written only when no public part came before; after one, a space is
  // enough.
  if (id->GetSystemId()) text += (text.empty() ? "SYSTEM " : " ") + Quoted(id->GetSystemId());
  return text.empty() ? "none" : text;
}

// Walks three levels, bodies, their qualifier groups and the titles of each group, with two more
// spaces of indent per level. A group without a qualifier shows as none.
void PrintNavigator(const Navigator& nav) {
  std::printf("navigator %s dtd %s scale %d min %d max %d\n", Quoted(nav.Name()).c_str(),
              Quoted(nav.DtdName()).c_str(), nav.Scale(), nav.Minimum(), nav.Maximum());
  std::printf("stylesheet %s\n", IdText(nav.StyleSheetId()).c_str());
  for (TocBody* body = nav.FirstBody(); body; body = nav.NextBody(body)) {
    std::printf("body %s\n", body->KeyText());
    for (TocQualGroup* g = body->FirstQualGroup(); g; g = g->Next()) {
      std::printf("  group %s\n", Quoted(g->Qualifier()).c_str());
      for (TocTitle* t = g->FirstTitle(); t; t = t->Next())
        std::printf("    title %s locate %d\n", Quoted(t->Path()).c_str(), t->Locate());
    }
  }
}

// The document of the file through the context's loader; none when it cannot be read.
CountedRef<SgmlDoc> LoadFile(ToolContext& context, const char* file, CountedRef<ExtId>& id) {
  std::string path = Absolute(file);
  // The identifier is handed back through the parameter even when the load fails, because Target
  // may answer this very object.
  id = MakeCounted<ExtId>(context.GetCatalog(), nullptr, nullptr, path.c_str(), nullptr, 0);
  DocLoader* loader = context.GetDocLoader();
  CountedRef<SgmlDoc> document = loader ? loader->FindOrLoad(id.Get()) : nullptr;
  // Only a failure the loader has put into words is reported here. Otherwise the caller's own "no
  // ..." line is all the user sees.
  if (!document && loader && !loader->LastLoadError().empty())
    std::fprintf(stderr, "vmtool: cannot load %s: %s\n", file, loader->LastLoadError().c_str());
  return document;
}

// The identifier to load: the file itself when it is of the type, else the document's first
// association of the kind (announced on standard output). None when there is nothing.
ExtId* Target(SgmlDoc* document, ExtId* file, const char* type, int kind) {
  if (!document || !document->Root()) return nullptr;
  // The root's type decides, by an exact comparison that minds case. A file that is itself a sheet
  // or navigator is used directly, and its own associations are not looked at.
  if (std::strcmp(document->Root()->TypeNameText(), type) == 0) return file;
  for (const CountedRef<StyleSpec>& spec : document->StyleSpecs()) {
    if (spec->Kind() != kind) continue;
    std::printf("association %s %s\n", Quoted(spec->GetName()).c_str(),
                spec->GetSystemId() ? spec->GetSystemId() : "none");
    // The first association of the kind wins. The pointer belongs to the document's list, so it is
    // good only while the caller keeps the document.
    return spec.Get();
  }
  return nullptr;
}

}  // namespace

// Each early way out has its own status: 2 before anything is loaded, 3 when no sheet is found, 1
// when only the save failed.
int RunStyleSheetCommand(int argc, char** argv) {
  // Declared before the references to the identifier and the document, so it is destroyed after
  // them.
  ToolContext context;
  SheetOptions options;
  if (!ReadSheetOptions(argc, argv, options)) {
    std::fputs(
        "usage: vmtool stylesheet [--catalog FILE]... [--entityrc FILE] [--write OUT] FILE\n",
        stderr);
    return 2;
  }
  // Must come before the output check, which compares OUT with the inputs noted so far. This is
  // what refuses a --write onto FILE itself.
  NoteInputFile("file", options.file);
  if (!OutputsSpareInputs({options.write})) return 2;
  context.UseHomeResolvers(options.catalogs, options.entityRc);
  CountedRef<ExtId> file;
  CountedRef<SgmlDoc> document = LoadFile(context, options.file, file);
  // A failed load needs no test of its own: Target answers null for a null document, and that ends
  // in status 3.
  ExtId* target = Target(document.Get(), file.Get(), "STYLESHEET", StyleSpec::kStyleSheet);
  if (!target) {
    std::printf("no style sheet\n");
    return 3;
  }
  StyleSheet* sheet = context.GetStyleSheetCache()->Get(target);
  if (!sheet) {
    std::printf("no style sheet\n");
    return 3;
  }
  PrintSheet(*sheet);
  // Pushes the listing out before the save, so that it comes ahead of a failure message on
  // standard error.
  std::fflush(stdout);
  if (options.write) {
    // Resets the noted save error, so that one left by earlier work is not taken for this save's.
    sys::NoteSaveError(0);
    FileSink sink(Absolute(options.write).c_str(), nullptr, true);
    int written = sheet->Write(&sink);
    // Close stands first in the condition so that the sink is closed even when Write has failed.
    // Success needs both a 1 from Close and a nonzero result from Write.
    if (sink.Close() != 1 || !written) {
      ReportWriteFailure("vmtool stylesheet", options.write);
      return 1;
    }
  }
  return 0;
}

// Goes the same way as the style sheet command, but looks for a TOC-DEF root or a navigator
// association and asks the navigator cache.
int RunNavigatorCommand(int argc, char** argv) {
  ToolContext context;
  SheetOptions options;
  if (!ReadSheetOptions(argc, argv, options)) {
    std::fputs(
        "usage: vmtool navigator [--catalog FILE]... [--entityrc FILE] [--write OUT] FILE\n",
        stderr);
    return 2;
  }
  NoteInputFile("file", options.file);
  if (!OutputsSpareInputs({options.write})) return 2;
  context.UseHomeResolvers(options.catalogs, options.entityRc);
  CountedRef<ExtId> file;
  CountedRef<SgmlDoc> document = LoadFile(context, options.file, file);
  ExtId* target = Target(document.Get(), file.Get(), "TOC-DEF", StyleSpec::kNavigator);
  // The cache is asked only when there is a target, so a missing association and a navigator that
  // fails to load share one message and status 3.
  Navigator* nav = target ? context.GetNavDefCache()->Get(target) : nullptr;
  if (!nav) {
    std::printf("no navigator\n");
    return 3;
  }
  PrintNavigator(*nav);
  std::fflush(stdout);
  if (options.write) {
    sys::NoteSaveError(0);
    FileSink sink(Absolute(options.write).c_str(), nullptr, true);
    int written = nav->Write(&sink);
    // The order matters as in the style sheet save: the sink is closed first, whatever Write
    // answered.
    if (sink.Close() != 1 || !written) {
      ReportWriteFailure("vmtool navigator", options.write);
      return 1;
    }
  }
  return 0;
}

}  // namespace vmtool
