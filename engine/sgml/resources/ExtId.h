// External identifiers: the name, system identifier and public identifier of an entity,
// resolved once, when made, to where the entity lies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/CountedRef.h"
#include "core/RefCounted.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/OutSink.h"
#include "sgml/resources/StorageName.h"

namespace vm {

class Atom;
class EntityResolver;

enum ExtIdKind : int {
  kExtGeneralEntity = 0,
  kExtParameterEntity = 1,
  kExtDocType = 2,
};

// Shared through a use count. Resolution order:
// the public identifier through the resolver (with fallback); else the system identifier as a
// path relative to the base directory (system identifiers are never looked up); else the name
// through the resolver by kind, and else the name as a path. A name that is absolute or holds a
// ".." step is never taken as a path: names come from documents and must stay below their folder.
class ExtId : public RefCounted<ExtId> {
 public:
  static CountedRef<ExtId> Make(EntityResolver* resolver, Atom* baseDir, const char* name,
                                const char* systemId, const char* publicId,
                                int kind = kExtGeneralEntity);
  ExtId(EntityResolver* resolver, Atom* baseDir, const char* name, const char* systemId,
        const char* publicId, int kind);
  // Public identifiers decide alone when both have one (case-blind); else storage; else equal
  // when either has no name; else the names, case-blind.
  bool Equals(const ExtId& other) const;
  // PUBLIC "p", else SYSTEM "s", else the name, else the context's untitled text.
  std::string Format() const;
  // The storage path, none when unresolved.
  std::optional<std::string> GetPath() const;
  // Through the engine context's OpenInput and OpenOutput; none when unresolved.
  std::unique_ptr<InStream> OpenRead();
  std::unique_ptr<OutSink> OpenWrite();

  // Resolves the path anew relative to baseDir (none: the engine home).
  void SetStorage(Atom* baseDir, const char* path);
  // Forgets the path: the identifier resolves to nothing (one the parser had to cut).
  void DropStorage() { storage_.Reset(); }
  // Keeps a normalised copy; none clears it.
  void SetPublicId(const char* publicId);

  // Each is none when absent.
  const char* GetName() const { return OptionalText(name_); }
  const char* GetSystemId() const { return OptionalText(systemId_); }
  const char* GetPublicId() const { return OptionalText(publicId_); }
  // The file part of the storage, without directory; none when unresolved.
  const char* GetFileName() const { return storage_ ? storage_->FilePart().c_str() : nullptr; }
  StorageName* Storage() const { return storage_.Get(); }

 protected:
  friend class RefCounted<ExtId>;
  virtual ~ExtId() = default;

 private:
  static const char* OptionalText(const std::optional<std::string>& text) {
    return text ? text->c_str() : nullptr;
  }
  void Resolve(EntityResolver* resolver, Atom* baseDir, int kind);

  CountedRef<StorageName> storage_;
  std::optional<std::string> name_;
  std::optional<std::string> systemId_;
  std::optional<std::string> publicId_;
};

// True when a name may be taken as a path below its base folder: relative, with no ".." step.
bool NameIsContainedPath(const char* name);

}  // namespace vm
