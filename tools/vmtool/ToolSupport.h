// What the vmtool commands share: a resolver over several catalogs, absolute paths, the report
// of parse messages on standard error, and an engine context for commands that build documents.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ToolOptions.h"
#include "api/Vellumat.h"
#include "context/EngineContext.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/EntityResolver.h"

namespace vm {
class DisplayNode;
class Navigator;
class SgmlDoc;
class StyleSheet;
}  // namespace vm

namespace vmtool {

class ToolContext;

// Asks each catalog in turn; the last one with the caller's fallback.
class CatalogSequence : public vm::EntityResolver {
 public:
  std::vector<std::unique_ptr<vm::Catalog>> catalogs;
  vm::CountedRef<vm::StorageName> ResolvePublic(const char* publicId, int fallback) override;
  vm::CountedRef<vm::StorageName> ResolveEntity(const char* name, int parameter,
                                                int fallback) override;
  vm::CountedRef<vm::StorageName> ResolveDoctype(const char* name, int fallback) override;
};

// "--catalog FILE" read at once into the sequence, and "--entityrc FILE" read where it stands
// (the catalogs named before it resolve its entries); each file checked as CatalogOption checks it.
ToolOption SequenceCatalogOption(CatalogSequence& sequence);
ToolOption SequenceEntityRcOption(CatalogSequence& sequence, std::unique_ptr<vm::EntityRc>& entityRc);

// What text, render and print take, for the commands that parse with a resolver of their own, so
// that every command reads a document alike and a compiled copy reloads to the tree of its
// source: the catalog of the tool's home after the named ones, its ENTITYRC unless one was named,
// and the SDATA map of the folder given, else the home's.
void UseHomeDefaults(ToolContext& context, CatalogSequence& catalogs, std::unique_ptr<vm::EntityRc>& entityRc,
                     const std::string& sdataDir);

std::string Absolute(const char* path);
// The folder of the running program, with a trailing slash.
std::string ToolFolder();

// NAME=VALUE with a non-empty name (--host-text, --query).
std::optional<std::pair<std::string, std::string>> ReadPair(const char* text);
// Prints a parse message as "<W|E><number> <location>:<position> <text>"; progress goes.
int Report(const VmParseRecord* record, VmWord);

// The current context while it lives: an engine context with nothing to show, temporary files
// under $TMPDIR (else /tmp), and the SDATA map of a folder ("sdata.map", compiled into
// "sdata.mpc") when one is given, else the null map.
class ToolContext : public vm::EngineContext {
 public:
  ToolContext();
  ~ToolContext() override;
  // Reads the SDATA font map of the folder (none: the context's empty map).
  void UseSdataDir(const std::string& sdataDir);
  // What GetCatalog and GetEntityRc answer (borrowed; none by default).
  void UseResolvers(vm::EntityResolver* catalog, vm::EntityRc* entityRc) {
    catalog_ = catalog;
    entityRc_ = entityRc;
  }
  // What the engine home gives a real context: the catalogs named, then catalog/catalog in the
  // tool's folder; the ENTITYRC named, else entityrc/entityrc there; and, unless a map was read
  // already, the SDATA map of the [ZEAPP] SDATAHOME folder, else the shipped one there. The
  // context keeps them, and its document loader and caches use them.
  void UseHomeResolvers(const std::vector<std::string>& catalogs, const std::string& entityRc);
  // The SDATA map of the [ZEAPP] SDATAHOME folder, else the shipped one in the tool's folder.
  void UseHomeSdataMap();
  // Reads a SETUP file into the context's tables in place of the empty one.
  void UseSetupFile(const std::string& path);
  // The host's answer to the "G" escape of generated text for a key; an unknown key gets none.
  void AddHostText(const std::string& key, const std::string& text) { hostTexts_[key] = text; }
  std::optional<std::string> HostElementText(vm::SgmlDoc*, vm::ElemNode*,
                                             const char* key) override;
  std::optional<std::string> HostEntityText(vm::TextMark*, const char* key) override;
  // The answer to event 30 for elements of a type: 0 show, 1 hide, 2 skip; others 0.
  void AddQueryAnswer(const std::string& type, int answer) { queryAnswers_[type] = answer; }
  int QueryElementStyle(vm::SgmlDoc* document, vm::ElemNode* element) override;

  vm::EntityResolver* GetCatalog() override { return catalog_; }
  vm::EntityRc* GetEntityRc() override { return entityRc_; }
  const char* GetTempHome() override { return tempHome_.c_str(); }
  int ShowMessage(int number, intptr_t, intptr_t, intptr_t, intptr_t) override;

  vm::DocView* ShowFormatted(vm::SgmlDoc*, vm::ElemNode*, vm::DisplayNode*, int32_t,
                             int) override {
    return nullptr;
  }
  vm::DocView* ShowRange(vm::SgmlDoc*, vm::ElemNode*, vm::SgmlDoc*, int32_t, int32_t,
                         int) override {
    return nullptr;
  }
  void LaunchCommand(const std::vector<std::string>&) override {}
  int ShowGraphicRegion(vm::SgmlDoc*, vm::ExtId*, const vm::GraphicRegion*) override { return 0; }
  vm::Dlg* NewPrintDlg() override { return nullptr; }
  // No dialogs here: the caller's use of the controller ends at once.
  int RunDlg(VmWord, vm::Dlg* dialog) override;

 private:
  std::string tempHome_;
  vm::CoreContext* previous_;
  vm::EntityResolver* catalog_ = nullptr;
  vm::EntityRc* entityRc_ = nullptr;
  vm::CountedRef<CatalogSequence> homeCatalogs_;
  vm::CountedRef<vm::EntityRc> homeEntityRc_;
  std::map<std::string, std::string> hostTexts_;
  std::map<std::string, int> queryAnswers_;
};

// The element with that ID value; the value is tried again upper-cased, as the parser folds ID
// values under the usual naming rules. None when neither is found.
vm::ElemNode* FindElementById(vm::SgmlDoc& document, const char* id);

// True when the file starts as a compiled document does: the commands that take a document take
// either form and tell them apart by this, never by the file's name.
bool IsCompiledFile(const std::string& path);
// Loads a compiled file through the context's document loader; none, with the reason on standard
// error (the section and offset of a damaged file), when it is refused.
vm::CountedRef<vm::SgmlDoc> LoadCompiledFile(vm::EngineContext& context, const std::string& path);
// The same file read for its text: checked as a whole load checks it, but with the root element
// alone, and not kept by the loader. For a search that asks nothing of the elements inside.
vm::CountedRef<vm::SgmlDoc> LoadCompiledText(vm::EngineContext& context, const std::string& path);

// A document with the style sheet it is shown with.
struct DocumentWithSheet {
  vm::CountedRef<vm::ExtId> id;
  vm::CountedRef<vm::SgmlDoc> document;
  vm::StyleSheet* sheet = nullptr;
};

// Loads the file (a source or a compiled document) through the context's document loader, and
// the style sheet through the
// context's cache: the named sheet file when given, else the document's first style-sheet
// association, else the cache's empty default sheet (said on standard error). Answers false,
// with the reason on standard error, when the document or the named sheet cannot be had.
bool LoadDocumentWithSheet(vm::EngineContext& context, const char* file, const char* sheetFile,
                           DocumentWithSheet& loaded);

// The navigator of a TOC-DEF file, from the context's navigator cache; none, with the reason on
// standard error, when it cannot be read.
vm::Navigator* LoadNavigatorFile(vm::EngineContext& context, const char* file);
// The first navigator the document's entity associations name, from the same cache; none, with
// the reason on standard error (`file` names the document there).
vm::Navigator* LoadDocumentNavigator(vm::EngineContext& context, vm::SgmlDoc* document, const char* file);
// A navigator display's expansion from the command line: "all" expands every entry, "none"
// collapses every one, anything else names the ID of an entry element to show expanded (the
// entries holding it open too). False when no element has that ID.
bool ApplyNavExpansion(vm::DisplayNode* display, vm::SgmlDoc* document, const std::string& expand);

// Every warning and error of the parses the context's document loader makes (documents, style
// sheets, navigators) on standard error, as `vmtool parse` prints them: "W4 FILE:BYTE TEXT".
void TellParseMessages(vm::EngineContext& context);

// Every CATALOG, ENTITYRC and SETUP file read in part or not at all, from here on, as
// "vmtool: warning: KIND PATH: WHY" on standard error: the run goes on without what was lost.
void TellResourceProblems();

// The bytes written to the path as every writer writes a file (sys::SaveTarget: a link followed,
// a device written through, a read-only file refused, an old file kept on failure); false with
// the reason in sys::LastSaveError.
bool SaveWholeFile(const std::string& path, const std::string& bytes);

// "WHO: cannot write PATH: REASON" on standard error, the reason the last save on this thread
// noted (sys::LastSaveError; clear it with sys::NoteSaveError(0) before the save).
void ReportWriteFailure(const char* who, const char* path);

}  // namespace vmtool
