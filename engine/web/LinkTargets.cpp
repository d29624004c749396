// Link targets: their texts, their ranges and showing them.
#include "web/LinkTargets.h"

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "graphics/ElementHotspot.h"
#include "layout/LayoutView.h"
#include "web/Location.h"
#include "web/LocationLadder.h"
#include "web/WebHost.h"

namespace vm {
namespace {

// Gives link targets their text in the choice list and their action when chosen. LocSpec::Choose
// asks the virtual Resolve for a range and shows it through ShowTarget; the tree and data specs
// wrap another spec, resolve that first and then narrow its range. The figure and TEI targets have
// a Choose of their own that resolves no range. Views and documents are held by counted
// references, while elements are plain pointers that must stay valid as long as the spec is used.
constexpr int kMsgCantResolveLink = 25;

// Shows [start, start + length) of the target from the source: in the view, else by the host.
void ShowTarget(LayoutView* view, SgmlDoc* source, ElemNode* sourceElement, SgmlDoc* target,
                int64_t start, int64_t length) {
  // A given view is preferred to the host; with neither, nothing is shown.
  if (view) {
    view->OpenReference(source, sourceElement, target, static_cast<int32_t>(start),
                        static_cast<int32_t>(length));
  } else if (WebHost* host = CurrentWebHost()) {
    host->ShowRange(source, sourceElement, target, static_cast<int32_t>(start),
                    static_cast<int32_t>(length), 0);
  }
}

std::string AttrOr(const ElemNode* element, const char* name, const char* fallback) {
  const char* value = element ? element->GetAttr(name) : nullptr;
  return value ? value : fallback;
}

}  // namespace

HeldView::HeldView(LayoutView* view) : view_(view) {
  // The reference is held until the destructor, so the view stays alive while a choice is still
  // pending. A null view is allowed.
  if (view_) view_->AddRef();
}

HeldView::~HeldView() {
  if (view_) view_->Release();
}

LocSpec::LocSpec(LayoutView* view, SgmlDoc* source, ElemNode* sourceElement)
    : view_(view), source_(CountedRef<SgmlDoc>::Share(source)), sourceElement_(sourceElement) {}

void LocSpec::Choose() {
  // Resolution starts without a range. Wrapping specs pass it inwards, and the innermost one makes
  // the first range.
  std::unique_ptr<DocRange> range = Resolve(nullptr);
  if (!range || !range->document) {
    // A missing target document is named, so the reader knows which file to look for.
    const std::string unopened = range ? std::string() : UnopenedDocument();
    if (unopened.empty())
      ShowEngineMessage(kMsgCantResolveLink);
    else
      ShowEngineMessage(kMsgLinkDocumentUnopened, reinterpret_cast<intptr_t>(unopened.c_str()));
    return;
  }
  const ElemNode* root = range->document->Root();
  // A range that equals the root's is shown with length 0. With a root from 0 to 500, the range 0
  // to 500 gives 0, while 100 to 140 gives 40.
  const bool whole = root && range->start == root->Start() && range->end == root->End();
  ShowTarget(View(), Source(), SourceElement(), range->document.Get(), range->start,
             whole ? 0 : range->end - range->start);
}

std::string IdLocSpec::Describe() const {
  if (const char* id = target_->GetIdValue()) return std::string("ID ") + id;
  // "ID " alone would name nothing: an element without ID is named by its ladder.
  std::string text = "TEI ";
  LadderWriteStart(text, target_);
  return text;
}

// The incoming range is ignored, because an element target is a starting point and not a step from
// another place.
std::unique_ptr<DocRange> IdLocSpec::Resolve(std::unique_ptr<DocRange>) {
  return std::make_unique<DocRange>(Source(), target_, Source(), SourceElement());
}

DocLocSpec::DocLocSpec(LayoutView* view, SgmlDoc* source, ElemNode* sourceElement, ExtId* entity,
                       std::string elementId)
    : LocSpec(view, source, sourceElement),
      entity_(CountedRef<ExtId>::Share(entity)),
      elementId_(std::move(elementId)) {}

std::string DocLocSpec::Describe() const {
  const char* name = entity_->GetName();
  // An entity named "manual" with the element ID "s2" reads "DOC manual ID s2".
  std::string text = std::string("DOC ") + (name ? name : "");
  if (!elementId_.empty()) text += " ID " + elementId_;
  return text;
}

std::unique_ptr<DocRange> DocLocSpec::Resolve(std::unique_ptr<DocRange>) {
  WebHost* host = CurrentWebHost();
  CountedRef<SgmlDoc> document = host ? host->LoadDocument(entity_.Get()) : CountedRef<SgmlDoc>();
  // Cleared on each try, so that a name left by an earlier failure does not outlive a later
  // success.
  unopened_.clear();
  // A document that loads without a root is treated like one that did not open. Its path is kept
  // for the message, or the formatted identifier when it has no path.
  if (!document || !document->Root()) {
    const std::optional<std::string> path = entity_->GetPath();
    unopened_ = path ? *path : entity_->Format();
    return nullptr;
  }
  // An ID that was not given and an ID that is not found both reach DocRange as a null element.
  ElemNode* element = elementId_.empty() ? nullptr : document->FindById(elementId_.c_str());
  return std::make_unique<DocRange>(document.Get(), element, Source(), SourceElement());
}

TreeLocSpec::TreeLocSpec(std::unique_ptr<LocSpec> inner, std::vector<int32_t> markers,
                         LayoutView* view, SgmlDoc* source, ElemNode* sourceElement)
    : LocSpec(view, source, sourceElement), inner_(std::move(inner)), markers_(std::move(markers)) {}

std::string TreeLocSpec::Describe() const {
  std::string text = inner_->Describe() + " TREE(";
  // Markers 1, 3 and 2 counted from the ID "s2" read "ID s2 TREE(1 3 2)".
  for (size_t i = 0; i < markers_.size(); ++i) text += (i ? " " : "") + std::to_string(markers_[i]);
  return text + ")";
}

std::unique_ptr<DocRange> TreeLocSpec::Resolve(std::unique_ptr<DocRange> range) {
  // The inner spec goes first, because the path is counted from its range. ApplyTreeLoc then works
  // on that same range, and a failure at either step returns null, which makes an enclosing spec
  // fail too.
  range = inner_->Resolve(std::move(range));
  if (!range || !ApplyTreeLoc(markers_, *range)) return nullptr;
  return range;
}

DataLocSpec::DataLocSpec(std::unique_ptr<LocSpec> inner, int32_t first, int32_t count,
                         LayoutView* view, SgmlDoc* source, ElemNode* sourceElement)
    : LocSpec(view, source, sourceElement), inner_(std::move(inner)), first_(first), count_(count) {}

std::string DataLocSpec::Describe() const {
  std::string text = inner_->Describe() + " DATA(" + std::to_string(first_);
  // A count of 0 is left out: first 5 with count 0 reads "DATA(5)", with count 3 "DATA(5 3)".
  if (count_ != 0) text += " " + std::to_string(count_);
  return text + ")";
}

std::unique_ptr<DocRange> DataLocSpec::Resolve(std::unique_ptr<DocRange> range) {
  // As with a tree step, the words are counted inside the range the inner spec gives, so it must
  // be resolved before ApplyDataLoc.
  range = inner_->Resolve(std::move(range));
  if (!range || !ApplyDataLoc(first_, count_, *range)) return nullptr;
  return range;
}

FigLocSpec::FigLocSpec(LayoutView* view, SgmlDoc* source, ElemNode* sourceElement, ExtId* entity,
                       ElemNode* hotspot)
    : LocSpec(view, source, sourceElement),
      entity_(CountedRef<ExtId>::Share(entity)),
      hotspot_(hotspot) {}

std::string FigLocSpec::Describe() const {
  const char* name = entity_->GetName();
  // Missing attributes read as the whole grid from its origin: a bare hotspot on the entity "plan"
  // gives "FIG plan 0 0 2048 2048 0".
  return std::string("FIG ") + (name ? name : "") + " " + AttrOr(hotspot_, "RX", "0") + " " +
         AttrOr(hotspot_, "RY", "0") + " " + AttrOr(hotspot_, "RW", "2048") + " " +
         AttrOr(hotspot_, "RH", "2048") + " " + AttrOr(hotspot_, "ZOOM", "0");
}

void FigLocSpec::Choose() {
  WebHost* host = CurrentWebHost();
  // Only the host can show a graphic location, so without one the choice does nothing and raises
  // no message.
  if (!host) return;
  ElementHotspot region(Source(), hotspot_);
  host->ShowGraphicLocation(View(), Source(), SourceElement(), entity_.Get(), region.Rect());
}

TeiLocSpec::TeiLocSpec(LayoutView* view, SgmlDoc* document, ElemNode* sourceElement,
                       ElemNode* referring)
    : view_(view),
      document_(CountedRef<SgmlDoc>::Share(document)),
      sourceElement_(sourceElement),
      referring_(referring) {}

std::string TeiLocSpec::Describe() const {
  std::string text = "TEI ";
  LadderWriteStart(text, referring_);
  return text;
}

void TeiLocSpec::Choose() {
  // The referring element lies in the source document, so that document is passed as both source
  // and target. Its full length is given even when it is the root, unlike in LocSpec::Choose.
  ShowTarget(view_.Get(), document_.Get(), sourceElement_, document_.Get(), referring_->Start(),
             referring_->End() - referring_->Start());
}

}  // namespace vm
