// The engine context as the SGML front end's host: a member of the context, one per host
// interface, that hands each question to the context's member of the same name (a host context
// may answer it through the host first).
#pragma once

#include "sgml/resources/SgmlHost.h"

namespace vm {

class EngineContext;

class ContextSgmlHost final : public SgmlHost {
 public:
  explicit ContextSgmlHost(EngineContext& context) : context_(context) {}

  std::unique_ptr<InStream> OpenInput(ExtId* entity, const char* path) override;
  std::unique_ptr<OutSink> OpenOutput(ExtId* entity, const char* path) override;
  EntityResolver* GetCatalog() override;
  EntityRc* GetEntityRc() override;
  EntityResolver* PushedResolvers() override;
  std::optional<std::string> ResolvePublicId(const char* publicId) override;
  const char* UntitledText() override;
  NullSdataMap* ActiveSdataMap() override;
  int RequestSdataFont(const char* fontName, SdataFontRequest* request) override;
  CountedRef<SgmlDoc> LoadDocument(ExtId* entity) override;
  void DocumentLoaded(SgmlDoc* document) override;
  void DocumentClosing(SgmlDoc* document) override;
  void DocumentMerged(SgmlDoc* document) override;
  DocWebOpening OpenDocWeb(ExtId* web) override;
  void CloseDocWeb(ExtId* web) override;

 private:
  EngineContext& context_;
};

}  // namespace vm
