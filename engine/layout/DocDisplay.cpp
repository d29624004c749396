// Document displays: lifetime, options, runs.
#include "layout/DocDisplay.h"

#include "core/Reentry.h"
#include "layout/DisplayBuild.h"
#include "layout/DisplayFactory.h"
#include "layout/DisplayRoot.h"
#include "layout/FormatCache.h"
#include "layout/Formatter.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutHost.h"
#include "layout/StyleCaches.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/SgmlDoc.h"
#include "style/StyleList.h"
#include "style/StyleSheet.h"

namespace vm {

namespace {

// Undoes a counter on every way out.
class ScopedCount {
 public:
  explicit ScopedCount(int& count) : count_(count) { ++count_; }
  ~ScopedCount() { --count_; }
  ScopedCount(const ScopedCount&) = delete;
  ScopedCount& operator=(const ScopedCount&) = delete;

 private:
  int& count_;
};

}  // namespace

DocDisplay::DocDisplay(SgmlDoc* document, vm::StyleSheet* sheet, uint32_t options,
                       ElemNode* startElement)
    : DisplayNode(startElement ? startElement : (document ? document->Root() : nullptr)),
      document_(CountedRef<SgmlDoc>::Share(document)),
      sheet_(sheet),
      options_(options) {
  if (sheet_) sheet_->AddHandleRef();
  if (LayoutHost* host = CurrentLayoutHost())
    if (DisplayFactory* displays = host->Displays())
      if (DisplayRoot* root = displays->Root()) root->AppendChild(this);
}

DocDisplay::~DocDisplay() {
  // The boxes live in the arena: they go before it does, and before the base destroys its list.
  formatting_ = 0;
  Clear(0);
  Unlink();
  if (sheet_) sheet_->DropHandleRef();
  palette_.reset();
}

DisplayNode* DocDisplay::AddRef() {
  ++useCount_;
  return this;
}

void DocDisplay::Release() {
  if (--useCount_ == 0) delete this;
}

void DocDisplay::SetOptions(uint32_t options) {
  uint32_t changed = options ^ options_;
  const bool reformats = changed & (kDisplayShowTags | kDisplayShowProcInstrs);
  // The formatter reads the bits as it goes: from inside a host call the change waits with the
  // reformat it brings.
  if (reformats && Parent() && TeardownsWait()) {
    AddRef();
    RunWhenSafe([this, options] {
      ApplyOptions(options);
      Release();
    });
    return;
  }
  ApplyOptions(options);
}

void DocDisplay::ApplyOptions(uint32_t options) {
  const uint32_t changed = options ^ options_;
  options_ = options;
  if (!(changed & (kDisplayShowTags | kDisplayShowProcInstrs))) return;
  // A display of the engine's tree lets its views go around the pass; one made alone (tools)
  // just formats again.
  if (TreeNode* root = Parent()) static_cast<DisplayRoot*>(root)->ReformatDisplay(this);
  else Reformat();
}

void DocDisplay::Reformat() {
  if (formatting_) return;
  Clear(1);
  std::unique_ptr<Formatter> formatter =
      CreateFormatter(this, this, Document(), nullptr, Element());
  if (formatter) RunFormatter(*formatter);
}

void DocDisplay::Clear(int keepState) {
  (void)keepState;
  if (formatting_) return;
  DeleteChildNodes();
  DestroyBoxes();
  arena_.FreeAll();
}

std::unique_ptr<Formatter> DocDisplay::CreateFormatter(DisplayNode* node, NodeList* output,
                                                       SgmlDoc* document, CharFormat* format,
                                                       ElemNode* startElement) {
  return std::make_unique<Formatter>(node, output, document, format, startElement);
}

void DocDisplay::RunFormatter(Formatter& formatter) {
  // A host handler called from the pass may give back the last use; the display outlives the
  // run all the same.
  AddRef();
  struct HeldUse {
    DocDisplay* display;
    ~HeldUse() { display->Release(); }
  } held{this};
  ScopedDisplayRun run(this);
  if (!Element()) return;
  ScopedCount formatting(formatting_);
  styleLists_.clear();
  if (sheet_)
    for (StyleList* list = sheet_->FirstStyleList(); list; list = sheet_->NextStyleList(list))
      list->ResetCounters();
  ScopedStyleCaches caches;
  formatter.FormatPass(true);
  if (FormatCache* formats = CurrentFormatCache()) palette_ = BuildPalette(*formats, this);
}

StyleList* DocDisplay::StyleListFor(ElementType* type) {
  if (!sheet_ || !type) return nullptr;
  auto [at, added] = styleLists_.try_emplace(type, nullptr);
  if (added) at->second = sheet_->FindStyleList(type->NameText());
  return at->second;
}

}  // namespace vm
