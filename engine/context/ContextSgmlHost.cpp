// Each question of the host interface, handed to the engine context.
#include "context/ContextSgmlHost.h"

#include "context/EngineContext.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/OutSink.h"

namespace vm {

// Gives the SGML front end its streams, entity lookup, SDATA mapping and document loading through
// the SgmlHost interface. The calls are plain forwards without state, so ownership is as the
// return types say: streams belong to the caller, while raw pointers are only borrowed.
std::unique_ptr<InStream> ContextSgmlHost::OpenInput(ExtId* entity, const char* path) {
  return context_.OpenInput(entity, path);
}
std::unique_ptr<OutSink> ContextSgmlHost::OpenOutput(ExtId* entity, const char* path) {
  return context_.OpenOutput(entity, path);
}
EntityResolver* ContextSgmlHost::GetCatalog() { return context_.GetCatalog(); }
EntityRc* ContextSgmlHost::GetEntityRc() { return context_.GetEntityRc(); }
EntityResolver* ContextSgmlHost::PushedResolvers() { return context_.PushedResolvers(); }
// No value means the identifier was not resolved, which differs from an empty string.
std::optional<std::string> ContextSgmlHost::ResolvePublicId(const char* publicId) {
  return context_.ResolvePublicId(publicId);
}
const char* ContextSgmlHost::UntitledText() { return context_.UntitledText(); }
NullSdataMap* ContextSgmlHost::ActiveSdataMap() { return context_.ActiveSdataMap(); }
int ContextSgmlHost::RequestSdataFont(const char* fontName, SdataFontRequest* request) {
  return context_.RequestSdataFont(fontName, request);
}
// The counted reference is returned by value, so the caller holds its own use of the document
// until it lets the reference go.
CountedRef<SgmlDoc> ContextSgmlHost::LoadDocument(ExtId* entity) {
  return context_.LoadDocument(entity);
}
void ContextSgmlHost::DocumentLoaded(SgmlDoc* document) { context_.DocumentLoaded(document); }
void ContextSgmlHost::DocumentClosing(SgmlDoc* document) { context_.DocumentClosing(document); }
void ContextSgmlHost::DocumentMerged(SgmlDoc* document) { context_.DocumentMerged(document); }
SgmlHost::DocWebOpening ContextSgmlHost::OpenDocWeb(ExtId* web) {
  return context_.OpenDocWeb(web);
}
// Nothing here remembers which webs OpenDocWeb opened, so pairing the two calls is left to the
// caller.
void ContextSgmlHost::CloseDocWeb(ExtId* web) { context_.CloseDocWeb(web); }

}  // namespace vm
