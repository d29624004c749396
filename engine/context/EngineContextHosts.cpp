// What the engine context answers the SGML front end beyond entity input and output.
#include "context/EngineContext.h"

#include "graphics/GraphicServices.h"
#include "layout/DisplayServices.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/SdataMap.h"
#include "sgml/resources/ResolverChain.h"
#include "web/WebServices.h"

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
  WebServices::Get().AttachDocument(document);
  GraphicServices::Get().AddDocHotspots(document);
}

void EngineContext::DocumentClosing(SgmlDoc* document) {
  GraphicServices::Get().DropDocument(document);
}

void EngineContext::DocumentMerged(SgmlDoc* document) {
  DisplayServices::Get().ReformatDocumentUsers(document);
}

void EngineContext::OpenDocWeb(ExtId* entity) {
  WebServices& webs = WebServices::Get();
  if (Web* web = webs.FindWeb(entity)) {
    // A web the host opened itself (negative count) is not the documents' to close.
    int count = webs.DocWebCount(web);
    if (count >= 0) webs.SetDocWebCount(web, count + 1);
    return;
  }
  CountedRef<SgmlDoc> doc = LoadDocument(entity);
  if (!doc) return;
  if (Web* web = webs.AddWebFromDocument(doc.Get(), entity)) webs.SetDocWebCount(web, 1);
}

void EngineContext::CloseDocWeb(ExtId* entity) {
  WebServices& webs = WebServices::Get();
  Web* web = webs.FindWeb(entity);
  if (!web || webs.DocWebCount(web) <= 0) return;
  int count = webs.DocWebCount(web) - 1;
  webs.SetDocWebCount(web, count);
  if (count > 0) return;
  if (webs.IsEditing(web) && webs.IsModified(web)) {
    webs.SaveWeb(web);
    webs.EndEdit(web);
  }
  webs.DeleteWeb(web);
}

}  // namespace vm
