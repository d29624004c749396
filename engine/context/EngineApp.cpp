// The application layer of the engine context: settings, defaults and message boxes.
#include "context/EngineApp.h"

#include <algorithm>
#include <cstring>

#include "context/ColorTable.h"
#include "context/EngineMessageTexts.h"
#include "context/HostDocLoader.h"
#include "context/LibraryGlobals.h"
#include "context/StyleSheetCache.h"
#include "core/PathOps.h"
#include "context/ContextGraphicHost.h"
#include "graphics/GraphicCache.h"
#include "sgml/parser/SdataMap.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/CatalogList.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/EntityRcList.h"
#include "sgml/resources/SetupFile.h"
#include "sys/MessageBox.h"
#include "sys/Profile.h"
#include "variant/Variant.h"
#include "view/DlgWnd.h"
#include "view/ListDlg.h"
#include "view/PrintDlg.h"

namespace vm {

// Builds the application's side of the engine context from profile settings, module resources and
// the library's fallbacks. Initialize first has MakeMembers create the temporary folder, color
// table, document loader, graphic cache, bitmaps and cursors, then loads the catalog, entity
// resources, setup file and SDATA map that are not yet set. The loader gets its resolvers only
// after that, before CompleteSetup runs. Relative paths are resolved against the engine home, and
// dialogs and cursors are sought in the application's module before the library's.
const char* const kContextCursorNames[kContextCursorCount] = {"cursHand", "cursLink", "cursPopup",
                                                              "cursToggle", "cursZoom"};

namespace {

constexpr const char* kDefaultTitle = "Vellumat Application";
constexpr const char* kHostStringsMark = "Vellumat Strings";
constexpr unsigned kHostStringsId = 6999;
// An item's index is added to this base: item 5 is string 7005.
constexpr unsigned kHostItemTextBase = 7000;
// Host strings are read into 128-byte buffers, NUL included.
constexpr size_t kHostTextLimit = 127;
constexpr size_t kMessageBufferSize = 256;

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// The slash stays on the result, so a file name can be appended directly: "/opt/app/main" gives
// "/opt/app/", and a name without a slash gives an empty string.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string EngineHomePath(sys::ModuleHandle instance) {
  std::string moduleFolder = FolderOf(sys::ModuleFileName(instance));
  std::string home = sys::GetProfileString("ZEAPP", "MAINHOME", moduleFolder);
  // A setting that is present but empty counts as missing.
  if (home.empty()) home = moduleFolder;
  // Defaults are built by plain appending, such as home + "tmp", so the home must end in a
  // separator.
  if (!EndsWithSeparator(home)) home += '/';
  return home;
}

EngineApp::EngineApp(sys::ModuleHandle instance, const char* home, const char* title)
    : EngineContext(home ? std::string(home) : EngineHomePath(instance)),
      instance_(instance),
      title_(title ? title : kDefaultTitle) {}

EngineApp::~EngineApp() {
  // The timers stop before the windows are destroyed, and the windows go before the bitmaps,
  // cursors and catalog are released.
  StopHotspotTimer();
  StopRasterTimer();
  windowMap_.DestroyAll();
  FreeBitmaps();
  for (auto& cursor : cursors_) cursor.reset();
  catalog_.Reset();
  entityRc_.Reset();
  tempHome_.Release();
}

EntityResolver* EngineApp::GetCatalog() { return catalog_.Get(); }

EntityRc* EngineApp::GetEntityRc() { return entityRc_.Get(); }

const char* EngineApp::GetTempHome() { return tempHome_.Path().c_str(); }

const char* EngineApp::GetItemText(int index, char* buffer) {
  // Host texts count only after ReadHostStrings has found the mark; otherwise, or when the string
  // is missing, the base class answers.
  if (hostStrings_ && buffer && index >= 0) {
    if (auto text = sys::ModuleLoadString(instance_, kHostItemTextBase + index)) {
      // A text of 200 characters is cut to 126, with the NUL at index 126, which fits the 128-byte
      // buffers of the callers.
      size_t length = std::min(text->size(), kHostTextLimit - 1);
      std::memcpy(buffer, text->data(), length);
      buffer[length] = '\0';
      return buffer;
    }
  }
  return EngineContext::GetItemText(index, buffer);
}

// The dialogs come with the views.
Dlg* EngineApp::NewListDlg(ChoiceList* choices) { return new WideListDlg(choices); }
// This layer has no plain print dialog, so callers must expect null; RunDlg answers -1 for it.
// Printing a document goes through NewPrintDocDlg.
Dlg* EngineApp::NewPrintDlg() { return nullptr; }

int EngineApp::RunDlg(VmWord, Dlg* dialog) {
  if (!dialog) return -1;
  // Taken before the template is looked up, so the early return below gives up the dialog too. A
  // caller that needs the dialog afterwards must hold a use of its own.
  DlgRef caller(dialog);  // the caller's use ends here
  const char* name = DialogTemplateName(dialog->TemplateIndex());
  std::optional<sys::DialogTemplate> found = name ? FindDialogTemplate(name) : std::nullopt;
  if (!found) return -1;
  return RunDlgOnTemplate(dialogMap_, *found, dialog);
}

PrintRun EngineApp::PrintRunFor(VmWord owner) {
  PrintRun run;
  run.owner = GetDlgOwner(owner);
  run.abortBox = FindDialogTemplate("DlgPrnAbort");
  run.untitled = UntitledText();
  const LibraryGlobals& globals = Library();
  // The library's header face and size replace the defaults of the run only when they are set.
  if (!globals.headerFace.empty()) run.bands.face = globals.headerFace;
  // The size field has 16 bits: 70000 is held at 65535, where a bare cast would wrap to 4464.
  if (globals.headerSize > 0) run.bands.size = static_cast<uint16_t>(std::min<int32_t>(globals.headerSize, 0xFFFF));
  return run;
}

Dlg* EngineApp::NewPrintDocDlg(SgmlDoc* document, ExtId* styleSheetId, std::unique_ptr<TagSet> selection,
                               uint32_t displayOptions, VmWord owner) {
  PrintDlgLoads loads;
  // These callbacks keep this context's address, so the dialog must not be used after the context
  // is gone.
  loads.runDialog = [this, owner](Dlg* dialog) { return RunDlg(owner, dialog); };
  loads.styleSheet = [this](StyleSpec* spec) {
    // The cache is looked up when the dialog asks, not when it is made; without a cache the answer
    // is null.
    return GetStyleSheetCache() ? GetStyleSheetCache()->Get(spec) : nullptr;
  };
  loads.navigator = [this](StyleSpec* spec) {
    return spec && GetNavDefCache() ? GetNavDefCache()->Get(spec) : nullptr;
  };
  return new PrintDocDlg(document, styleSheetId, std::move(selection), displayOptions, std::move(loads),
                         PrintRunFor(owner));
}

std::optional<sys::DialogTemplate> EngineApp::FindDialogTemplate(const char* name) {
  // The application's module comes first, so a template of the same name there replaces the
  // library's. The library is skipped when it is the same module, which was already searched.
  std::optional<sys::DialogTemplate> found = sys::ModuleLoadDialog(instance_, name);
  const sys::ModuleHandle library = Library().instance;
  if (!found && library && library != instance_) found = sys::ModuleLoadDialog(library, name);
  return found;
}

VmWord EngineApp::GetDlgOwner(VmWord window) { return window ? window : ownerWindow_; }

int EngineApp::ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3, intptr_t arg4) {
  // A number past the table has no text and shows nothing.
  std::optional<std::string> text =
      FormatEngineMessage(number, arg1, arg2, arg3, arg4, kMessageBufferSize - 1);
  if (!text) return 0;
  return sys::MessageBox(ownerWindow_, text->c_str(), title_,
                         sys::kMbOk | sys::kMbIconInformation);
}

std::string EngineApp::MakeHomePath(const std::string& path) {
  // An absolute path comes back exactly as given, without normalizing. With home "/opt/app/",
  // "catalog/catalog" becomes "/opt/app/catalog/catalog".
  if (!vm::IsRelativePath(path.c_str())) return path;
  std::string joined = std::string(EngineHome()) + path;
  vm::NormalizePath(joined);
  return joined;
}

std::string EngineApp::Setting(const char* key, const std::string& fallback) {
  return sys::GetProfileString(GetProfileSection(), key, fallback);
}

void EngineApp::SetTempHome(const std::string& path) {
  // A folder that is missing or not writable would make every page-out fatal: a private folder
  // stands in for it.
  tempHome_ = sys::TempFolder::Choose(path);
  // Marks the folder as chosen, so that EnsureTempHome doesn't replace it with the one from the
  // settings.
  hasTempHome_ = true;
}

void EngineApp::EnsureTempHome() {
  if (hasTempHome_) return;
  SetTempHome(MakeHomePath(Setting(GetTempHomeKey(), std::string(EngineHome()) + "tmp")));
}

void EngineApp::LoadCatalog(const std::string& path) {
  catalog_ = Catalogs().Load(path.c_str());
}

void EngineApp::LoadEntityRc(const std::string& path) {
  // The entity resources are loaded against the current catalog, so LoadCatalog has to come first.
  entityRc_ = EntityRcs().Load(catalog_.Get(), path.c_str());
}

void EngineApp::MakeMembers() {
  if (membersMade_) return;
  // Set before the work starts, so a call made again from within one of these steps returns at
  // once.
  membersMade_ = true;
  ReadHostStrings();
  EnsureTempHome();
  // Members that already exist are kept, which lets them be supplied before this call.
  if (!colorTable_) colorTable_ = std::make_unique<AppColorTable>();
  // No resolvers exist yet at this point; Initialize hands them over once the catalog and entity
  // resources are loaded.
  if (!docLoader_) docLoader_ = std::make_unique<AppDocLoader>(nullptr, nullptr);
  if (!graphicCache_) graphicCache_ = std::make_unique<StdGraphicCache>(GraphicHostOf(*this));
  LoadBitmaps();
  LoadCursors();
  MakeWorkingMembers();
}

void EngineApp::Initialize() {
  const std::string home = EngineHome();
  MakeMembers();
  if (!catalog_) LoadCatalog(MakeHomePath(Setting(GetCatalogKey(), home + "catalog/catalog")));
  if (!entityRc_) LoadEntityRc(MakeHomePath(Setting(GetEntityRcKey(), home + "entityrc/entityrc")));
  if (!setupFile_) {
    std::string setup = MakeHomePath(Setting("SETUP", home + "setup"));
    setupFile_ = std::make_unique<SetupFile>(setup.c_str());
  }
  if (!sdataMap_) {
    std::string folder = MakeHomePath(Setting("SDATAHOME", home + VariantSdataFolder()));
    // Two file names are appended to the folder, so "/data/sdata" must become "/data/sdata/" to
    // give "/data/sdata/sdata.map".
    if (!EndsWithSeparator(folder)) folder += '/';
    sdataMap_ = std::make_unique<SdataMap>(folder + "sdata.map", folder + "sdata.mpc");
  }
  docLoader_->SetResolvers(GetCatalog(), GetEntityRc());
  CompleteSetup();
}

void EngineApp::ReadHostStrings() {
  auto mark = sys::ModuleLoadString(instance_, kHostStringsId);
  // Without the exact mark, strings in the host's module that happen to use the same numbers are
  // not taken for item texts.
  if (!mark || *mark != kHostStringsMark) return;
  hostStrings_ = 1;
  // Reads four consecutive item texts from kTextHotspot on; one that is missing leaves its default
  // in place.
  for (int i = 0; i < 4; ++i) {
    if (auto text = sys::ModuleLoadString(instance_, kHostItemTextBase + kTextHotspot + i))
      defaultTexts_[i] = text->substr(0, kHostTextLimit);
  }
}

void EngineApp::LoadCursors() {
  for (int i = 0; i < kContextCursorCount; ++i) {
    // A cursor that is already set is kept, and the library's module is tried only for those the
    // application's module lacks.
    if (cursors_[i]) continue;
    cursors_[i] = sys::ModuleLoadCursor(instance_, kContextCursorNames[i]);
    if (!cursors_[i])
      cursors_[i] = sys::ModuleLoadCursor(Library().instance, kContextCursorNames[i]);
  }
}

}  // namespace vm
