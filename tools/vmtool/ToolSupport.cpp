// What the vmtool commands share.
#include "ToolSupport.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "context/CompiledDocs.h"
#include "context/EngineMessageTexts.h"
#include "sgml/parser/ParseMessages.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/parser/SdataMap.h"
#include "sgml/parser/VmbReader.h"
#include "sgml/parser/VmbSource.h"
#include "context/StyleSheetCache.h"
#include "layout/DisplayNode.h"
#include "layout/NavDisplay.h"
#include "layout/NavEntryBox.h"
#include <unistd.h>
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/ResourceProblems.h"
#include "sgml/resources/SetupFile.h"
#include "sgml/resources/StyleSpec.h"
#include "style/StyleSheet.h"
#include "sys/Profile.h"
#include "sys/SaveTarget.h"
#include "variant/Variant.h"
#include "view/Dlg.h"

namespace vmtool {

using namespace vm;

// Asks each catalog in turn; the last one with the caller's fallback.
CountedRef<StorageName> CatalogSequence::ResolvePublic(const char* publicId, int fallback) {
  // With catalogs A, B and C and a fallback of 1, the calls are A with 0, B with 0 and C with 1,
  // so the fallback comes into play only once the catalogs before the last have found nothing. An
  // empty sequence asks nobody and returns the empty reference, whatever the fallback.
  for (size_t i = 0; i < catalogs.size(); ++i) {
    bool last = i + 1 == catalogs.size();
    if (auto found = catalogs[i]->ResolvePublic(publicId, last ? fallback : 0)) return found;
  }
  return {};
}

// Walks the catalogs as ResolvePublic does; parameter goes unchanged to each catalog asked, and
// only the fallback depends on the position.
CountedRef<StorageName> CatalogSequence::ResolveEntity(const char* name, int parameter,
                                                       int fallback) {
  for (size_t i = 0; i < catalogs.size(); ++i) {
    bool last = i + 1 == catalogs.size();
    if (auto found = catalogs[i]->ResolveEntity(name, parameter, last ? fallback : 0))
      return found;
  }
  return {};
}

CountedRef<StorageName> CatalogSequence::ResolveDoctype(const char* name, int fallback) {
  for (size_t i = 0; i < catalogs.size(); ++i) {
    bool last = i + 1 == catalogs.size();
    if (auto found = catalogs[i]->ResolveDoctype(name, last ? fallback : 0)) return found;
  }
  return {};
}

// The option keeps a reference to the sequence, so the sequence must outlive the option table.
// Catalogs are appended in command-line order, which is also the order the resolve methods ask
// them in.
ToolOption SequenceCatalogOption(CatalogSequence& sequence) {
  return {"--catalog", true, [&sequence](const char* file) {
            RequireReadableFile("catalog", file);
            sequence.catalogs.push_back(std::make_unique<Catalog>(Absolute(file).c_str()));
            return true;
          }};
}

// Both arguments are held by reference and must outlive the option. A second --entityrc replaces
// the object the first one made, so the last one named counts.
ToolOption SequenceEntityRcOption(CatalogSequence& sequence, std::unique_ptr<EntityRc>& entityRc) {
  return {"--entityrc", true, [&sequence, &entityRc](const char* file) {
            RequireReadableFile("ENTITYRC", file);
            entityRc = std::make_unique<EntityRc>(&sequence, Absolute(file).c_str());
            entityRc->Load();
            return true;
          }};
}

void UseHomeDefaults(ToolContext& context, CatalogSequence& catalogs, std::unique_ptr<EntityRc>& entityRc,
                     const std::string& sdataDir) {
  const std::string homeCatalog = ToolFolder() + "catalog/catalog";
  // Appended after the named catalogs, so those answer first and this one, now the last, receives
  // the fallback. A missing home catalog is passed over silently.
  if (std::filesystem::exists(homeCatalog))
    catalogs.catalogs.push_back(std::make_unique<Catalog>(homeCatalog.c_str()));
  // Runs after the home catalog has joined the sequence, so that catalog is there when the default
  // ENTITYRC loads. One named by option was loaded where it stood and is not loaded again.
  if (!entityRc) {
    entityRc = std::make_unique<EntityRc>(&catalogs, (ToolFolder() + "entityrc/entityrc").c_str());
    entityRc->Load();
  }
  if (sdataDir.empty()) context.UseHomeSdataMap();
  else context.UseSdataDir(sdataDir);
}

// realpath also follows symbolic links and drops "." and ".." parts. It fails for a path that does
// not exist, and the text then comes back as given, possibly still relative, so that later errors
// name what the user typed.
std::string Absolute(const char* path) {
  char buffer[PATH_MAX];
  return realpath(path, buffer) ? std::string(buffer) : std::string(path);
}

int Report(const VmParseRecord* record, VmWord) {
  // Progress records are dropped before any field is read as text; location and text are integers
  // in the record that hold string pointers.
  if (record->number == HostSgmlParser::kProgress) return 1;
  std::fprintf(stderr, "%c%ld %s:%ld %s\n", record->severity ? 'E' : 'W',
               static_cast<long>(record->number), reinterpret_cast<const char*>(record->location),
               static_cast<long>(record->position),
               vm::ParseMessageText(static_cast<int>(record->number),
                                reinterpret_cast<const char*>(record->text))
                   .c_str());
  return 1;
}

std::optional<std::pair<std::string, std::string>> ReadPair(const char* text) {
  std::string pair = text;
  size_t equals = pair.find('=');
  // Only the first equals sign splits: "a=b=c" gives "a" and "b=c", and "a=" gives "a" with an
  // empty value. "a" and "=b" are refused.
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  return std::make_pair(pair.substr(0, equals), pair.substr(equals + 1));
}

std::string ToolFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // Without a readable /proc/self/exe the home files are looked for relative to the working
  // directory.
  if (error) return "./";
  std::string folder = self.parent_path().string();
  return folder + "/";
}

// The order matters: the sequence is filled before the ENTITYRC built on it loads, and both are
// complete before anyone is given them. The counted members keep the objects alive behind the raw
// pointers that UseResolvers stores.
void ToolContext::UseHomeResolvers(const std::vector<std::string>& catalogs,
                                   const std::string& entityRc) {
  std::string home = ToolFolder();
  homeCatalogs_ = MakeCounted<CatalogSequence>();
  for (const std::string& path : catalogs)
    homeCatalogs_->catalogs.push_back(std::make_unique<Catalog>(Absolute(path.c_str()).c_str()));
  std::string homeCatalog = home + "catalog/catalog";
  if (std::filesystem::exists(homeCatalog))
    homeCatalogs_->catalogs.push_back(std::make_unique<Catalog>(homeCatalog.c_str()));
  std::string rcPath = entityRc.empty() ? home + "entityrc/entityrc" : Absolute(entityRc.c_str());
  homeEntityRc_ = MakeCounted<EntityRc>(homeCatalogs_.Get(), rcPath.c_str());
  homeEntityRc_->Load();
  UseResolvers(homeCatalogs_.Get(), homeEntityRc_.Get());
  // A map read earlier by UseSdataDir is an SdataMap and stays, so a folder chosen by the user
  // must be set before this call.
  if (!dynamic_cast<SdataMap*>(sdataMap_.get())) UseHomeSdataMap();
  // UseResolvers changes only what GetCatalog and GetEntityRc answer; the loader is handed the
  // same pair directly.
  if (DocLoader* loader = GetDocLoader())
    loader->SetResolvers(homeCatalogs_.Get(), homeEntityRc_.Get());
}

void ToolContext::UseHomeSdataMap() {
  std::string folder = sys::GetProfileString("ZEAPP", "SDATAHOME", "");
  // For a tool in /opt/vm/, a setting of "maps" gives /opt/vm/maps, "/srv/maps" stays as it is,
  // and an empty one selects the variant's folder under /opt/vm/.
  if (folder.empty()) folder = ToolFolder() + VariantSdataFolder();
  else if (folder.front() != '/') folder = ToolFolder() + folder;
  UseSdataDir(folder);
}

ToolContext::ToolContext() : EngineContext("/"), previous_(CurrentContext()) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. Trailing slashes are then cut, so "/var/tmp//" becomes
  // "/var/tmp"; the size test keeps a lone "/" from becoming empty.
  tempHome_ = tmp && *tmp ? tmp : "/tmp";
  while (tempHome_.size() > 1 && tempHome_.back() == '/') tempHome_.pop_back();
  // Made current before CompleteSetup, so that setup already finds this context through
  // CurrentContext. The message listener comes last, because TellParseMessages does nothing while
  // there is no loader.
  SetCurrentContext(this);
  CompleteSetup();
  TellParseMessages(*this);
}

void ToolContext::UseSdataDir(const std::string& sdataDir) {
  // Made while current: a map that cannot be compiled beside itself compiles into the temporary
  // home, and compile messages reach ShowMessage.
  if (!sdataDir.empty())
    sdataMap_ = std::make_unique<SdataMap>(sdataDir + "/sdata.map", sdataDir + "/sdata.mpc");
}

// Contexts must end in the reverse order of their making. If an outer one ended first, the inner
// one's end would make the destroyed outer context current again.
ToolContext::~ToolContext() { SetCurrentContext(previous_); }

void ToolContext::UseSetupFile(const std::string& path) {
  setupFile_ = std::make_unique<SetupFile>(Absolute(path.c_str()).c_str());
}

std::optional<std::string> ToolContext::HostElementText(SgmlDoc*, ElemNode*, const char* key) {
  // A null key is looked up as the empty string. A key added with empty text answers that empty
  // text, which differs from the no-answer of an unknown key.
  auto found = hostTexts_.find(key ? key : "");
  if (found == hostTexts_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> ToolContext::HostEntityText(TextMark*, const char* key) {
  // Entities and elements share one table of host texts; the null arguments are harmless because
  // HostElementText looks at the key alone.
  return HostElementText(nullptr, nullptr, key);
}

int ToolContext::QueryElementStyle(SgmlDoc*, ElemNode* element) {
  // A null element takes the same way out as an unlisted type and answers 0. The type name must
  // match the added one exactly, case included.
  auto found = element ? queryAnswers_.find(element->TypeNameText()) : queryAnswers_.end();
  return found == queryAnswers_.end() ? 0 : found->second;
}

ElemNode* FindElementById(SgmlDoc& document, const char* id) {
  // The exact spelling goes first, so an ID kept in mixed case is found before its folded form.
  // The id must not be null.
  if (ElemNode* element = document.FindById(id)) return element;
  std::string folded = id;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 are where char is signed.
  for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return document.FindById(folded.c_str());
}

bool IsCompiledFile(const std::string& path) {
  // Opened without waiting: a FIFO with no writer would block here for ever. What is no regular
  // file is no compiled one, and the parse refuses it as it refuses such an entity.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  char head[sizeof vmb::kMagic] = {};
  // The tests run in order: the descriptor must be a regular file before anything is read from it,
  // and a file shorter than the magic fails on the read count before the comparison. Checking the
  // open descriptor rather than the path ensures that the file tested is the file read.
  const bool compiled = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                        read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head) &&
                        std::memcmp(head, vmb::kMagic, sizeof head) == 0;
  close(fd);
  return compiled;
}

namespace {

void ReportRefusedFile(const std::string& path, const std::optional<VmbDamage>& damage) {
  // Damage carries a section and an offset; without it the refusal is told as a file that cannot
  // be opened.
  if (damage) {
    std::fprintf(stderr, "vmtool: %s: section %c, offset %lld: %s\n", path.c_str(),
                 damage->section, static_cast<long long>(damage->offset), damage->what.c_str());
  } else {
    std::fprintf(stderr, "vmtool: %s: cannot open\n", path.c_str());
  }
}

}  // namespace

CountedRef<SgmlDoc> LoadCompiledFile(EngineContext& context, const std::string& path) {
  CountedRef<SgmlDoc> doc =
      CountedRef<SgmlDoc>::Adopt(OpenCompiledDoc(context, path.c_str(), 0, nullptr, nullptr));
  if (doc) return doc;
  // Asked right after the failed open, while the loader's last damage still belongs to this file.
  DocLoader* loader = context.GetDocLoader();
  ReportRefusedFile(path, loader ? loader->LastVmbDamage() : std::nullopt);
  return doc;
}

CountedRef<SgmlDoc> LoadCompiledText(EngineContext& context, const std::string& path) {
  EntityResolver* catalog = context.GetCatalog();
  CountedRef<ExtId> id = MakeCounted<ExtId>(catalog, nullptr, nullptr, path.c_str(), nullptr, 0);
  VmbReadResult result = VmbReadDoc(std::make_unique<VmbFileSource>(path), id.Get(), 0, catalog,
                                    VmbTreeUse::kRootOnly);
  if (!result.document) ReportRefusedFile(path, result.damage);
  // The document is a member of a local, which a plain return would copy rather than move.
  return std::move(result.document);
}

namespace {

// The sheet of the identifier from the context's cache, read whole; none, with the reason, for a
// file that is missing, does not parse, names a DTD that does not resolve (its elements would all
// be unknown, and the sheet would style nothing) or is no style sheet.
StyleSheet* ReadSheet(EngineContext& context, ExtId* id, std::string& reason) {
  // The checks go from cheap to costly, and each failure fills the reason before returning null,
  // so callers print the reason only when they get no sheet.
  std::optional<std::string> path = id->GetPath();
  if (!path) {
    reason = "its name does not resolve to a file";
    return nullptr;
  }
  // Noted before the readability test, and also for a sheet that only the document names, so a
  // command can later check its outputs against every input; vmtool tree does so after loading.
  NoteInputFile("style sheet", path->c_str());
  if (access(path->c_str(), R_OK) != 0) {
    // errno is read at once, before another library call can change it.
    reason = *path + ": " + std::strerror(errno);
    return nullptr;
  }
  DocLoader* loader = context.GetDocLoader();
  StyleSheetCache* cache = context.GetStyleSheetCache();
  if (!loader || !cache) {
    reason = "the engine has no loader";
    return nullptr;
  }
  // Loaded here before the cache is asked, so that a parse failure can be told with the loader's
  // own error text.
  if (!loader->FindOrLoad(id)) {
    reason = loader->LastLoadError();
    return nullptr;
  }
  // A load can succeed although the DTD was not found; a non-empty text here marks that case.
  if (!loader->LastDtdFailure().empty()) {
    reason = loader->LastDtdFailure();
    return nullptr;
  }
  StyleSheet* sheet = cache->Get(id);
  if (!sheet || !sheet->IsRead()) {
    reason = "not a style sheet (its document element is no STYLESHEET)";
    return nullptr;
  }
  return sheet;
}

}  // namespace

bool LoadDocumentWithSheet(EngineContext& context, const char* file, const char* sheetFile,
                           DocumentWithSheet& loaded) {
  std::string path = Absolute(file);
  // The identifier is set before loading, so it is filled in even when the function answers false.
  loaded.id = MakeCounted<ExtId>(context.GetCatalog(), nullptr, nullptr, path.c_str(), nullptr, 0);
  const bool compiled = IsCompiledFile(path);
  if (compiled) {
    loaded.document = LoadCompiledFile(context, path);
  } else {
    DocLoader* loader = context.GetDocLoader();
    loaded.document = loader ? loader->FindOrLoad(loaded.id.Get()) : nullptr;
  }
  // A document without a root element is refused like one that did not load.
  if (!loaded.document || !loaded.document->Root()) {
    // A compiled file's refusal was told above; a parse's first error says why here.
    DocLoader* loader = context.GetDocLoader();
    // The loader's error is added only when a source file gave no document. For a compiled file
    // the reason is already printed, and for a document without a root the loader's last error
    // need not be about it.
    std::string reason = loader && !compiled && !loaded.document ? loader->LastLoadError() : "";
    std::fprintf(stderr, "vmtool: cannot load %s%s%s\n", file, reason.empty() ? "" : ": ",
                 reason.c_str());
    return false;
  }
  if (sheetFile) {
    std::string sheetPath = Absolute(sheetFile);
    CountedRef<ExtId> sheetId =
        MakeCounted<ExtId>(context.GetCatalog(), nullptr, nullptr, sheetPath.c_str(), nullptr, 0);
    std::string reason;
    loaded.sheet = ReadSheet(context, sheetId.Get(), reason);
    if (!loaded.sheet) std::fprintf(stderr, "vmtool: cannot read style sheet %s: %s\n", sheetFile, reason.c_str());
    // A named sheet decides the result alone: if it cannot be read, the document's own association
    // is not tried.
    return loaded.sheet != nullptr;
  }
  ExtId* association = nullptr;
  for (const CountedRef<StyleSpec>& spec : loaded.document->StyleSpecs()) {
    if (spec->Kind() == StyleSpec::kStyleSheet) {
      // A borrowed pointer into the document's list, valid because loaded.document holds the
      // document. Later style-sheet associations are ignored, even if this one turns out
      // unreadable.
      association = spec.Get();
      break;
    }
  }
  if (!association) {
    std::fprintf(stderr, "vmtool: %s names no style sheet; using none\n", file);
    StyleSheetCache* cache = context.GetStyleSheetCache();
    // A null identifier asks the cache for its default sheet. This happens only when the document
    // names none; an association that fails to read ends in false instead.
    loaded.sheet = cache ? cache->Get(nullptr) : nullptr;
  } else {
    std::string reason;
    loaded.sheet = ReadSheet(context, association, reason);
    if (!loaded.sheet) std::fprintf(stderr, "vmtool: cannot read the style sheet of %s: %s\n", file, reason.c_str());
  }
  if (!loaded.sheet) return false;
  return true;
}

Navigator* LoadNavigatorFile(EngineContext& context, const char* file) {
  std::string path = Absolute(file);
  NoteInputFile("navigator", path.c_str());
  if (access(path.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "vmtool: cannot read navigator %s\n", file);
    return nullptr;
  }
  CountedRef<ExtId> id = MakeCounted<ExtId>(context.GetCatalog(), nullptr, nullptr, path.c_str(), nullptr, 0);
  // The cache answers an empty navigator for a file that does not parse: the parse says why.
  if (DocLoader* loader = context.GetDocLoader(); loader && !loader->FindOrLoad(id.Get())) {
    std::fprintf(stderr, "vmtool: cannot load navigator %s: %s\n", file,
                 loader->LastLoadError().c_str());
    return nullptr;
  }
  NavDefCache* cache = context.GetNavDefCache();
  Navigator* navigator = cache ? cache->Get(id.Get()) : nullptr;
  if (!navigator) std::fprintf(stderr, "vmtool: cannot load navigator %s\n", file);
  return navigator;
}

Navigator* LoadDocumentNavigator(EngineContext& context, SgmlDoc* document, const char* file) {
  for (const CountedRef<StyleSpec>& spec : document->StyleSpecs()) {
    // Every path below this line returns, so the first navigator association decides and later
    // ones are not tried when it fails.
    if (spec->Kind() != StyleSpec::kNavigator) continue;
    // An association that resolves to no path is not noted as an input; the load below still runs.
    if (std::optional<std::string> path = spec->GetPath()) NoteInputFile("navigator", path->c_str());
    if (DocLoader* loader = context.GetDocLoader(); loader && !loader->FindOrLoad(spec.Get())) {
      std::fprintf(stderr, "vmtool: cannot load the navigator of %s: %s\n", file,
                   loader->LastLoadError().c_str());
      return nullptr;
    }
    NavDefCache* cache = context.GetNavDefCache();
    Navigator* navigator = cache ? cache->Get(spec.Get()) : nullptr;
    if (!navigator) std::fprintf(stderr, "vmtool: cannot load the navigator of %s\n", file);
    return navigator;
  }
  std::fprintf(stderr, "vmtool: %s names no navigator\n", file);
  return nullptr;
}

bool ApplyNavExpansion(DisplayNode* display, SgmlDoc* document, const std::string& expand) {
  if (expand.empty()) return true;
  // The two words are matched exactly, in lower case, before any ID lookup; "ALL" is looked up as
  // an ID.
  if (expand == "all" || expand == "none") {
    // Expanding splices children in after their entry, so the walk reaches them as well.
    for (LayoutBox* box = display->FirstBox(); box; box = box->Next())
      if (auto* entry = dynamic_cast<NavEntryBox*>(box))
        box->Notify(0, 0, expand == "all" ? kNavExpand : kNavCollapse,
                    reinterpret_cast<intptr_t>(entry->EntryElement()));
    return true;
  }
  ElemNode* element = document ? document->FindById(expand.c_str()) : nullptr;
  if (!element && document) {
    // IDs are names: folded to upper case where the declaration folds names.
    std::string folded = expand;
    for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    element = document->FindById(folded.c_str());
  }
  if (!element) {
    std::fprintf(stderr, "vmtool: no element has the ID %s\n", expand.c_str());
    return false;
  }
  // Two walks are needed. This one gives every box the element's start position, which can open
  // the entries around it and so add boxes to the list; the next one starts again from the first
  // box to reach an entry that was not there before.
  for (LayoutBox* box = display->FirstBox(); box; box = box->Next())
    box->Notify(0, 0, kNavExpandAt, static_cast<intptr_t>(element->Start()));
  // Stops at the first box that answers non-zero. The result stays true even if none does, since
  // it tells only whether the ID was found.
  for (LayoutBox* box = display->FirstBox(); box; box = box->Next())
    if (box->Notify(0, 0, kNavExpand, reinterpret_cast<intptr_t>(element)) != 0) break;
  return true;
}

int ToolContext::RunDlg(VmWord, vm::Dlg* dialog) {
  // Gives up the reference received with the dialog, so the caller must not use the pointer
  // afterwards.
  if (dialog) dialog->Release();
  return 0;
}

int ToolContext::ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3,
                             intptr_t arg4) {
  // A message without a known text is still told by its number, so none passes silently.
  std::optional<std::string> text = FormatEngineMessage(number, arg1, arg2, arg3, arg4);
  if (text) std::fprintf(stderr, "vmtool: engine message %d: %s\n", number, text->c_str());
  else std::fprintf(stderr, "vmtool: engine message %d\n", number);
  return 0;
}

void TellParseMessages(EngineContext& context) {
  DocLoader* loader = context.GetDocLoader();
  if (!loader) return;
  // The listener captures nothing, so it does not depend on the lifetime of the context passed in.
  // Its lines have the same form as those of Report.
  loader->SetMessageListener([](bool error, int number, const std::string& where, int64_t position,
                                const std::string& text) {
    std::fprintf(stderr, "%c%d %s:%lld %s\n", error ? 'E' : 'W', number, where.c_str(),
                 static_cast<long long>(position), text.c_str());
  });
}

void TellResourceProblems() {
  SetResourceProblemListener([](const char* kind, const std::string& path, const std::string& why) {
    std::fprintf(stderr, "vmtool: warning: %s %s: %s\n", kind, path.c_str(), why.c_str());
  });
}

bool SaveWholeFile(const std::string& path, const std::string& bytes) {
  sys::SaveTarget target;
  if (!target.Open(path)) return false;
  // A write may take only part: of 10 bytes, a first write of 6 leaves done at 6 and the next asks
  // for 4. Empty bytes skip the loop and commit an empty file.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(target.Descriptor(), bytes.data() + done, bytes.size() - done);
    // An interrupted call wrote nothing, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno and would loop for ever if retried, so it is noted as a
      // full device. ReportWriteFailure prints the noted reason.
      sys::NoteSaveError(n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  // Reached only with all bytes written; the early returns leave the target uncommitted.
  return target.Commit();
}

// Must run before another save on this thread, which could replace the noted reason.
void ReportWriteFailure(const char* who, const char* path) {
  std::fprintf(stderr, "%s: cannot write %s: %s\n", who, path,
               sys::SaveErrorText(sys::LastSaveError()).c_str());
}

}  // namespace vmtool
