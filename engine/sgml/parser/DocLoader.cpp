// The document loader.
#include "sgml/parser/DocLoader.h"

#include <string>

#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/ParseMessages.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/parser/VmbSource.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/SgmlHost.h"

namespace vm {

namespace {

// A parse that keeps its first error, so a failed load can say why, and the DTD it could not
// resolve, which leaves a document whose elements are all undeclared; and tells the loader's
// listener every message.
class LoadingParser : public SgmlParser {
 public:
  LoadingParser(EntityResolver* resolver, EntityRc* entityRc,
                const DocLoader::MessageListener& listener)
      : SgmlParser(resolver, entityRc, nullptr, nullptr), listener_(listener) {}
  std::string firstError;
  std::string dtdFailure;

 protected:
  void OnMessage(ParseSeverity severity, ParseMsg message, const char* text, intptr_t a,
                 intptr_t b) override {
    // Once the parse has stopped, the unwinding raises nothing more worth telling.
    if (!StopFlag()) {
      int64_t position = 0;
      const std::string where = Where(position);
      const std::string words = ParseMessageText(ParseMsgNumber(message), text);
      const std::string described = where + (ApproximatePlace() ? " at about byte " : " at byte ") +
                                    std::to_string(position) + ": " + words;
      const bool error = severity == ParseSeverity::kError;
      if (error && firstError.empty()) firstError = described;
      if (message == ParseMsg::kCantResolveDtd && dtdFailure.empty()) dtdFailure = described;
      if (listener_) listener_(error, ParseMsgNumber(message), where, position, words);
    }
    SgmlParser::OnMessage(severity, message, text, a, b);
  }

 private:
  // The file of the innermost input that has one, and the byte reached there.
  std::string Where(int64_t& position) {
    if (ExtId* id = CurrentExtId(position)) {
      std::optional<std::string> path = id->GetPath();
      const char* name = id->GetSystemId() ? id->GetSystemId() : id->GetPublicId();
      return path ? *path : name ? name : "#ENTITY";
    }
    return "#UNKNOWN";
  }

  const DocLoader::MessageListener listener_;
};

}  // namespace

DocLoader::DocLoader(EntityResolver* resolver, EntityRc* entityRc) {
  SetResolvers(resolver, entityRc);
}

// Documents stay: each goes at its own last release.
DocLoader::~DocLoader() = default;

void DocLoader::SetResolvers(EntityResolver* resolver, EntityRc* entityRc) {
  // Shared first: the new and the old may be the same objects.
  CountedRef<EntityResolver> newResolver = CountedRef<EntityResolver>::Share(resolver);
  CountedRef<EntityRc> newEntityRc = CountedRef<EntityRc>::Share(entityRc);
  resolver_ = std::move(newResolver);
  entityRc_ = std::move(newEntityRc);
}

CountedRef<SgmlDoc> DocLoader::FindOrLoad(ExtId* entity) {
  // A document being unloaded is no answer: a load made meanwhile parses the file again.
  if (EntityResource* found = FindOpenResource(*this, entity)) {
    Prepend(found);
    return CountedRef<SgmlDoc>::Share(static_cast<SgmlDoc*>(found));
  }
  CountedRef<SgmlDoc> doc = Load(entity);
  if (doc) Prepend(doc.Get());
  return doc;
}

CountedRef<SgmlDoc> DocLoader::Load(ExtId* entity) {
  CountedRef<SgmlDoc> doc;
  lastLoadError_.clear();
  lastDtdFailure_.clear();
  {
    LoadingParser parser(resolver_.Get(), entityRc_.Get(), listener_);
    parser.ParseDoc(entity, false);
    if (!parser.StopFlag()) doc = CountedRef<SgmlDoc>::Share(parser.Document());
    else lastLoadError_ = parser.firstError.empty() ? "the parse stopped" : parser.firstError;
    lastDtdFailure_ = std::move(parser.dtdFailure);
  }  // the parser lets go of its document here: a failed one goes
  if (doc) {
    if (SgmlHost* host = CurrentSgmlHost()) host->DocumentLoaded(doc.Get());
  }
  return doc;
}

namespace {
// Compiled documents loaded without a name take the next of these, counted from the library's
// load: the same bytes loaded twice through a procedure are two documents.
long vmbNameCounter = 0;
}  // namespace

CountedRef<SgmlDoc> DocLoader::LoadCompiled(std::unique_ptr<VmbSource> source, const char* name,
                                            const char* publicId, int64_t startOffset) {
  lastVmbDamage_.reset();
  SgmlHost* host = CurrentSgmlHost();
  EntityResolver* catalog = host ? host->GetCatalog() : resolver_.Get();
  std::string virtualName;
  if (!name) {
    virtualName = "VM-BIN:\\BIN" + std::to_string(vmbNameCounter++) + ".VMB";
    name = virtualName.c_str();
  }
  CountedRef<ExtId> id = MakeCounted<ExtId>(catalog, nullptr, nullptr, name, publicId, 0);
  if (EntityResource* found = FindOpenResource(*this, id.Get())) {
    Prepend(found);
    return CountedRef<SgmlDoc>::Share(static_cast<SgmlDoc*>(found));
  }
  VmbReadResult result = VmbReadDoc(std::move(source), id.Get(), startOffset, catalog);
  lastVmbDamage_ = std::move(result.damage);
  CountedRef<SgmlDoc> doc = std::move(result.document);
  if (!doc) return doc;
  if (host) host->DocumentLoaded(doc.Get());
  Prepend(doc.Get());
  EntityRc* entityRc = host ? host->GetEntityRc() : entityRc_.Get();
  if (entityRc && doc->DtdId()) entityRc->GetStyleSpecs(*doc->DtdId(), doc->StyleSpecs(), true);
  doc->OpenWebs();
  return doc;
}

}  // namespace vm
