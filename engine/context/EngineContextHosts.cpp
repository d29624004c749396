// What the engine context answers the SGML front end beyond entity input and output.
#include "context/EngineContext.h"

#include "layout/Graphic.h"
#include "graphics/GraphicFactory.h"
#include "layout/DisplayNode.h"
#include "layout/DisplayFactory.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/parser/SdataCharMap.h"
#include "sgml/parser/SdataMap.h"
#include "sgml/resources/ResolverChain.h"
#include "view/DocView.h"
#include "web/Web.h"
#include "web/WebFactory.h"

namespace vm {

EntityResolver* EngineContext::PushedResolvers() { return GetResolverChain(); }

const char* EngineContext::UntitledText() {
  return HasDefaultText(1) ? DefaultText(1).c_str() : "<untitled>";
}

NullSdataMap* EngineContext::ActiveSdataMap() { return GetSdataMap(); }

CountedRef<SgmlDoc> EngineContext::LoadDocument(ExtId* entity) {
  DocLoader* loader = GetDocLoader();
  return loader ? loader->FindOrLoad(entity) : nullptr;
}

void EngineContext::DocumentLoaded(SgmlDoc* document) {
  Webs().AttachDocument(document);
  Graphics().AddDocHotspots(document);
}

void EngineContext::DocumentClosing(SgmlDoc* document) { Graphics().DropDocument(document); }

void EngineContext::DocumentMerged(SgmlDoc* document) {
  Displays().ReformatDocumentUsers(document);
}

SgmlHost::DocWebOpening EngineContext::OpenDocWeb(ExtId* entity) {
  WebFactory& webs = Webs();
  if (Web* web = webs.FindWeb(entity)) {
    // A web the host opened itself (negative count) is not the documents' to close.
    int32_t count = web->DocWebCount();
    if (count < 0) return SgmlHost::DocWebOpening::kHostHeld;
    web->SetDocWebCount(count + 1);
    return SgmlHost::DocWebOpening::kCounted;
  }
  // A web file is loaded as a document, whose own DOCWEB entries load the next: one naming a
  // document whose parse has not ended would parse it again, without end.
  if (SgmlParser::DocumentBeingParsed(*entity)) return SgmlHost::DocWebOpening::kInLoadChain;
  if (SgmlParser::DocumentParsesActive() >= SgmlParser::kMaxDocWebDepth)
    return SgmlHost::DocWebOpening::kChainTooLong;
  // A file that gave no web is not parsed again in the same load, and the load parses a bounded
  // number of webs however its chains spread.
  if (SgmlParser::DocWebGaveNone(*entity)) return SgmlHost::DocWebOpening::kNotLoaded;
  if (!SgmlParser::TakeDocWebLoad()) return SgmlHost::DocWebOpening::kTooManyLoads;
  CountedRef<SgmlDoc> doc = LoadDocument(entity);
  Web* web = doc ? webs.AddWebFromDocument(doc.Get(), entity) : nullptr;
  if (!web) {
    SgmlParser::NoteDocWebGaveNone(entity);
    return SgmlHost::DocWebOpening::kNotLoaded;
  }
  web->SetDocWebCount(1);
  return SgmlHost::DocWebOpening::kCounted;
}

namespace {

// A web's closing save falls to the last document naming it unless the host holds the web open:
// the host's close saves it then.
bool ClosingSaveDue(Web& web) {
  return !web.HostHoldsOpen() && web.IsEditing() && web.IsModified() && web.ReadWhole();
}

}  // namespace

bool EngineContext::SaveWebsClosingWith(SgmlDoc* document) {
  WebFactory& webs = Webs();
  for (EntityResource* ref = document->Webs().FirstResource(); ref; ref = ref->NextResource()) {
    if (!static_cast<DocWebRef*>(ref)->Counted()) continue;
    Web* web = ref->Entity() ? webs.FindWeb(ref->Entity()) : nullptr;
    if (web && web->DocWebCount() == 1 && ClosingSaveDue(*web) && !web->Save(nullptr)) return false;
  }
  return true;
}

void EngineContext::CloseDocWeb(ExtId* entity) {
  WebFactory& webs = Webs();
  Web* web = webs.FindWeb(entity);
  if (!web || web->DocWebCount() <= 0) return;
  int32_t count = web->DocWebCount() - 1;
  web->SetDocWebCount(count);
  if (count > 0 || web->HostHoldsOpen()) return;
  // A closing save that fails keeps the web with its edits and handles (message 40 told the
  // host): a later VmCloseWeb saves it or answers 0.
  if (!SaveUnasked(*web)) return;
  webs.DeleteWeb(web);
}

int EngineContext::RootDisplayKind(DisplayNode* display) {
  if (!display) return 0;
  // A sub-display's own kind is 1; the root display says what is being made.
  DisplayNode* root = display->RootDisplay();
  return static_cast<int>((root ? root : display)->Kind());
}

Graphic* EngineContext::AcquireIconGraphic(ExtId* entity, ExtId* mask) {
  return entity ? Graphics().AcquireForEntity(entity, mask) : nullptr;
}

void EngineContext::ReleaseGraphic(Graphic* graphic) {
  if (graphic) graphic->ReleaseUse();
}

void EngineContext::AddGraphicUse(Graphic* graphic) {
  if (graphic) graphic->AddUse();
}

PlacedGraphic* EngineContext::RendererFor(DocView* view, Graphic* graphic, const Format* format) {
  return view && graphic ? view->RendererFor(graphic, format) : nullptr;
}

std::optional<std::string> EngineContext::HostEvalFunction(const CondCall&, SgmlDoc*, ElemNode*,
                                                           Entity*) {
  return std::nullopt;
}

std::string EngineContext::FormatPageNumber(int32_t value, int) { return std::to_string(value); }

CountedRef<SgmlDoc> EngineContext::LoadEntityDocument(ExtId* entity) {
  return entity ? LoadDocument(entity) : nullptr;
}

std::unique_ptr<StyleCharNames> EngineContext::CharNamesFor(ExtId* docType, SgmlDoc* document) {
  NullSdataMap* map = ActiveSdataMap();
  if (!map || !document) return nullptr;
  CountedRef<SdataCharMap> chars = map->GetCharMap(docType, document->GeneralEntities());
  if (!chars) return nullptr;
  auto names = std::make_unique<StyleCharNames>();
  for (int i = 0; i < SdataCharMap::kSlots; ++i)
    (*names)[i] =
        CountedRef<Atom>::Share(chars->NameFor(static_cast<uint8_t>(SdataCharMap::kFirstByte + i)));
  return names;
}

}  // namespace vm
