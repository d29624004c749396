// The document loader: the engine context's list of loaded documents, found by external
// identifier. Asking for a loaded document answers it with one more use; anything else is parsed
// through the loader's resolver and ENTITYRC.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/CountedRef.h"
#include "core/OwnerList.h"
#include "sgml/model/EntityResource.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/parser/VmbReader.h"
#include "sgml/resources/EntityResolver.h"

namespace vm {

class ExtId;
class SgmlDoc;
class VmbSource;

// The list holds no use of its documents and never deletes them: a document leaves it when it
// goes. The loader holds one use of its resolver and of its ENTITYRC.
class DocLoader : public BorrowingList {
 public:
  DocLoader(EntityResolver* resolver, EntityRc* entityRc);
  ~DocLoader() override;

  // The loaded document of an equal identifier, moved to the front; else the document Load
  // makes, put at the front. None when the load fails.
  CountedRef<SgmlDoc> FindOrLoad(ExtId* entity);
  // Parses the document. Subclasses replace this.
  virtual CountedRef<SgmlDoc> Load(ExtId* entity);

  // A compiled document from the source, under the name (a new "VM-BIN:\BIN<n>.VMB" when none)
  // and public identifier: a loaded document of an equal identifier (the source is deleted at
  // once), else the document read from the source, made known and put at the front. The source
  // ends up deleted or owned by the document's text store. None when the source does not open
  // or the file is refused (message 24; LastVmbDamage says why).
  CountedRef<SgmlDoc> LoadCompiled(std::unique_ptr<VmbSource> source, const char* name,
                                   const char* publicId, int64_t startOffset);
  const std::optional<VmbDamage>& LastVmbDamage() const { return lastVmbDamage_; }
  // Why the last parse of Load gave no document: the first error, as "FILE at byte N: TEXT" in the
  // parser's own words; empty when it gave one.
  const std::string& LastLoadError() const { return lastLoadError_; }
  // The DTD the last parse of Load could not resolve, in the same words; empty when it resolved
  // (or none was named). The document it gave knows none of its elements.
  const std::string& LastDtdFailure() const { return lastDtdFailure_; }

  // Who hears each warning and error of the loader's parses (documents, style sheets and
  // navigators alike), with the file, the byte reached there and the text in the parser's
  // own words; none by default.
  using MessageListener = std::function<void(bool error, int number, const std::string& where,
                                             int64_t position, const std::string& text)>;
  void SetMessageListener(MessageListener listener) { listener_ = std::move(listener); }

  // Takes a use of the new resolver and ENTITYRC (either may be none), then drops the uses of
  // the previous ones.
  void SetResolvers(EntityResolver* resolver, EntityRc* entityRc);

  EntityResolver* Resolver() const { return resolver_.Get(); }
  EntityRc* GetEntityRc() const { return entityRc_.Get(); }

 private:
  CountedRef<EntityResolver> resolver_;
  CountedRef<EntityRc> entityRc_;
  std::optional<VmbDamage> lastVmbDamage_;
  std::string lastLoadError_;
  std::string lastDtdFailure_;
  MessageListener listener_;
};

}  // namespace vm
