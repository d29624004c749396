// A navigator definition in memory: which elements of a document make its table of contents
// and where each entry's title is found. Read from a parsed TOC-DEF document and written back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/CountedRef.h"
#include "core/HashTable.h"
#include "sgml/model/EntityResource.h"
#include "style/TocBody.h"

namespace vm {

class ElemNode;
class OutSink;
class SgmlDoc;

class Navigator : public EntityResource {
 public:
  // The writer walks the bodies in bucket order into a file: the count and the engine hash are
  // fixed.
  static constexpr int kBodyBuckets = 16;

  explicit Navigator(ExtId* entity = nullptr);
  // The navigator of a parsed TOC-DEF document, for the document's entity.
  explicit Navigator(SgmlDoc* document);
  // The navigator of an entity, read through the context's document loader: the cache's create.
  static CountedRef<Navigator> NavigatorFromEntity(ExtId* entity);

  // Reads the entity's document again; empty without an entity or a document. True when the
  // document was read. From inside a host call the replacing waits for the outermost engine
  // frame.
  bool Reload();
  // Replaces the content by the document's; a document whose element is not TOC-DEF leaves it
  // empty.
  void Read(SgmlDoc* document);

  // 1 added; 0 when an equal entry existed (only its locate flag changed).
  int AddEntry(const char* elementName, const char* titlePath, const char* qualifier,
               uint8_t locate);
  // 1 removed; 0 not found. The texts are compared as given (untrimmed); the group goes with
  // its last title, the body stays. From inside a host call the entry goes when the outermost
  // engine frame returns.
  int RemoveEntry(const char* elementName, const char* titlePath, const char* qualifier);
  // The body of the element's type (the same interned name), or none.
  TocBody* FindEntry(const ElemNode* element) const;
  TocBody* FindBody(std::string_view name) const {
    return static_cast<TocBody*>(bodies_.Find(name.data(), name.size()));
  }

  // All bodies in bucket order; the caller keeps the place.
  TocBody* FirstBody() const { return static_cast<TocBody*>(bodies_.FirstRecord()); }
  TocBody* NextBody(const TocBody* body) const;

  // Saves as a TOC-DEF document to the output, or, with none, to its own entity (atomically).
  // 1 written; 0 without a target (no message), and 0 with message 18 when the target does
  // not open, is not open, or a write failed.
  int Write(OutSink* output);

  void AddHandleRef() { ++users_; }
  void DropHandleRef() {
    if (users_) --users_;
  }
  uint32_t Users() const { return users_; }
  bool IsUnused() override { return users_ == 0; }

  // The identifier of the document type the definition was read with; none when unknown.
  ExtId* DocumentId() const { return documentId_.Get(); }
  // The style sheet that goes with the navigator (the StyleSpec entity), or none.
  ExtId* StyleSheetId() const { return styleSheetId_.Get(); }
  const char* DtdName() const { return dtdName_ ? dtdName_->c_str() : nullptr; }
  const char* Name() const { return name_ ? name_->c_str() : nullptr; }
  int16_t Scale() const { return scale_; }
  int16_t Minimum() const { return minimum_; }
  int16_t Maximum() const { return maximum_; }
  void SetScale(int16_t scale, int16_t minimum, int16_t maximum) {
    scale_ = scale;
    minimum_ = minimum;
    maximum_ = maximum;
  }

 protected:
  ~Navigator() override;

 private:
  TocTitle* FindTitleEntry(const std::string& name, const std::string& path,
                           const std::string& qualifier) const;
  void WriteBody(OutSink& out) const;

  OwningHashTable bodies_{kBodyBuckets};
  uint32_t users_ = 0;
  CountedRef<ExtId> documentId_;
  CountedRef<ExtId> styleSheetId_;
  bool namedEscapes_ = true;  // see DeclaresNamedEscapes
  std::optional<std::string> dtdName_;
  std::optional<std::string> name_;
  int16_t scale_ = 0;
  int16_t minimum_ = 0;
  int16_t maximum_ = 0;
};

}  // namespace vm
