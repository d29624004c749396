// The engine started in-process as a host starts it, and the display a tool's view shows.
#include "ToolEngine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "api/Vellumat.h"
#include "context/EngineContext.h"
#include "context/EngineMessageTexts.h"
#include "context/LibraryGlobals.h"
#include "gdi/Fonts.h"
#include "layout/DocDisplay.h"
#include "layout/NavDisplay.h"
#include "sgml/model/SgmlDoc.h"

namespace vmtool {

using namespace vm;

namespace {

// Answering the message keeps the engine from opening a message box no one would close.
VmWord PrintEngineMessage(VmWord, VmWord, VmWord number, VmWord args, VmWord) {
  // The arguments arrive as a pointer carried in a number, and it can be 0. In that case, or when
  // no text can be formed, the message number alone is printed.
  const auto* given = reinterpret_cast<const VmMessageArgs*>(args);
  std::optional<std::string> text =
      given ? FormatEngineMessage(static_cast<int>(number), static_cast<intptr_t>(given->arg1),
                                  static_cast<intptr_t>(given->arg2), static_cast<intptr_t>(given->arg3), 0)
            : std::nullopt;
  if (text)
    std::fprintf(stderr, "vmtool: engine message %ld: %s\n", static_cast<long>(number), text->c_str());
  else
    std::fprintf(stderr, "vmtool: engine message %ld\n", static_cast<long>(number));
  return 1;
}

}  // namespace

// The order is fixed: the library first, then the engine, then the message callback, and the
// catalogs last, so that a message raised while a catalog is pushed already goes to standard
// error.
ToolEngine::ToolEngine(const char* title, const std::vector<std::string>& catalogs, const std::string& entityRc) {
  LibraryInit();
  // Kept in a local so that the pointer passed to the start call stays valid. An empty name stays
  // empty and is passed as null, not made into a path.
  std::string entityRcPath = entityRc.empty() ? std::string() : Absolute(entityRc.c_str());
  if (VmStartEngine(static_cast<VmWord>(Library().instance), title, nullptr,
                    entityRcPath.empty() ? nullptr : entityRcPath.c_str(), nullptr, nullptr, nullptr) == 0) {
    std::fprintf(stderr, "vmtool: the engine did not start\n");
    // A constructor cannot answer a status, so started_ stays false and the caller has to ask
    // Started() before using the engine.
    return;
  }
  started_ = true;
  VmSetCallback(0, VM_EV_MESSAGE, PrintEngineMessage, 0);
  // Pushed in command line order, each as an absolute path.
  for (const std::string& catalog : catalogs) VmPushCatalog(Absolute(catalog.c_str()).c_str(), 0);
  if (auto* context = dynamic_cast<EngineContext*>(CurrentContext())) TellParseMessages(*context);
}

bool ToolEngine::FontsUsable(const char* command) {
  if (gdi::AnyFaceOpens()) return true;
  // Read only for the message: when the variable is set, its value is named as a likely reason why
  // no face was found.
  const char* config = std::getenv("FONTCONFIG_FILE");
  std::fprintf(stderr,
               "%s: no font can be loaded (fontconfig finds no face for \"sans-serif\"%s%s); "
               "the output would have no text\n",
               command, config ? " with FONTCONFIG_FILE=" : "", config ? config : "");
  return false;
}

// The engine is stopped only if it started, but the library is always let go because the
// constructor always initialises it. The engine goes first, since it runs on the library.
ToolEngine::~ToolEngine() {
  if (started_) VmStopEngine();
  LibraryFini();
}

// Releases the display only if it was not handed out; TakeDisplay leaves null behind.
ShownDocument::~ShownDocument() {
  if (display_) display_->Release();
}

// Needs a running engine, because it works in the current context and fails if that is not an
// EngineContext. The display is formatted before it is stored, so TakeDisplay hands out one that
// is ready to show.
bool ShownDocument::Load(const char* document, const char* sheet, uint32_t options) {
  auto* context = dynamic_cast<EngineContext*>(CurrentContext());
  if (!context || !LoadDocumentWithSheet(*context, document, sheet, loaded_)) return false;
  // The display holds its own uses of the document and the sheet.
  auto* display = new DocDisplay(loaded_.document.Get(), loaded_.sheet, options);
  display->Reformat();
  display_ = display;
  return true;
}

bool ShownDocument::LoadNavigator(const char* navigator, const char* document, const char* sheet,
                                  const std::string& expand) {
  auto* context = dynamic_cast<EngineContext*>(CurrentContext());
  if (!context || !LoadDocumentWithSheet(*context, document, sheet, loaded_)) return false;
  Navigator* nav = LoadNavigatorFile(*context, navigator);
  // The document and sheet stay loaded after this failure, but there is no display, so TakeDisplay
  // answers null.
  if (!nav) return false;
  auto* display = new NavDisplay(loaded_.document.Get(), loaded_.sheet, nav);
  display->Reformat();
  // Stored before the expansion is applied, so that the destructor still releases the display if
  // the expansion is refused and false is answered.
  display_ = display;
  return ApplyNavExpansion(display, loaded_.document.Get(), expand);
}

// Gives up this object's use without releasing it, so the release passes to the caller. Clearing
// the member keeps the destructor from releasing it a second time.
DisplayNode* ShownDocument::TakeDisplay() {
  DisplayNode* display = display_;
  display_ = nullptr;
  return display;
}

}  // namespace vmtool
