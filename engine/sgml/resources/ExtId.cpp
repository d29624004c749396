// External identifiers and their resolution.
#include "sgml/resources/ExtId.h"

#include "core/PathOps.h"
#include "core/StrRoutines.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/EntityServices.h"
#include "sgml/resources/ExtIdNormalize.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/OutSink.h"

namespace vm {
namespace {

// Fixes where an entity lies when its identifier is built: the constructor copies the three texts,
// puts the public one in canonical form and resolves them to a storage name. Path queries and
// opening then depend on that storage, while comparing and formatting also use the texts. The
// setters change one part and leave the others, so texts and storage can come apart.
std::optional<std::string> CopyOf(const char* text) {
  if (!text) return std::nullopt;
  return std::string(text);
}

}  // namespace

// Cuts the name at separators and tests each step, the last one at the closing NUL. "a/../b" and
// "a/.." fail; "..a" passes, because only a step of exactly two dots counts.
bool NameIsContainedPath(const char* name) {
  if (!IsRelativePath(name)) return false;
  const char* step = name;
  for (const char* p = name;; ++p) {
    if (*p == '\0' || IsPathSeparator(*p)) {
      if (p - step == 2 && step[0] == '.' && step[1] == '.') return false;
      if (*p == '\0') return true;
      step = p + 1;
    }
  }
}

CountedRef<ExtId> ExtId::Make(EntityResolver* resolver, Atom* baseDir, const char* name,
                              const char* systemId, const char* publicId, int kind) {
  return CountedRef<ExtId>::Adopt(new ExtId(resolver, baseDir, name, systemId, publicId, kind));
}

ExtId::ExtId(EntityResolver* resolver, Atom* baseDir, const char* name, const char* systemId,
             const char* publicId, int kind)
    : name_(CopyOf(name)), systemId_(CopyOf(systemId)), publicId_(CopyOf(publicId)) {
  // Must come before Resolve, so that the resolver is asked with the canonical form: " -//a  b "
  // becomes "-//A B".
  if (publicId_) ExtIdNormalize(*publicId_);
  Resolve(resolver, baseDir, kind);
}

void ExtId::Resolve(EntityResolver* resolver, Atom* baseDir, int kind) {
  if (resolver) {
    if (publicId_) storage_ = resolver->ResolvePublic(publicId_->c_str(), 1);
    if (storage_) return;
    // A system identifier settles the matter whatever storage comes of it; the name is not tried
    // after it.
    if (systemId_) {
      storage_ = StorageName::FromAtom(systemId_->c_str(), baseDir);
      return;
    }
    if (!name_) return;
    if (kind == kExtDocType) {
      storage_ = resolver->ResolveDoctype(name_->c_str(), 1);
    } else {
      storage_ = resolver->ResolveEntity(name_->c_str(), kind == kExtParameterEntity, 1);
    }
    if (storage_) return;
  } else if (systemId_) {
    storage_ = StorageName::FromAtom(systemId_->c_str(), baseDir);
    return;
  }
  // Reached when the resolver did not know the name, or when there is neither resolver nor system
  // identifier.
  if (name_ && NameIsContainedPath(name_->c_str())) {
    storage_ = StorageName::FromAtom(name_->c_str(), baseDir);
  }
}

// A public identifier on one side only is passed over, and storage or names decide.
bool ExtId::Equals(const ExtId& other) const {
  if (publicId_ && other.publicId_) {
    return StrCmpI(publicId_->c_str(), other.publicId_->c_str()) == 0;
  }
  if (storage_ && other.storage_) return storage_->Equals(*other.storage_);
  if (!name_ || !other.name_) return true;
  return StrCmpI(name_->c_str(), other.name_->c_str()) == 0;
}

std::string ExtId::Format() const {
  if (publicId_) return "PUBLIC \"" + *publicId_ + "\"";
  if (systemId_) return "SYSTEM \"" + *systemId_ + "\"";
  if (name_) return *name_;
  return UntitledEntityText();
}

std::optional<std::string> ExtId::GetPath() const {
  if (!storage_) return std::nullopt;
  return storage_->GetPath();
}

std::unique_ptr<InStream> ExtId::OpenRead() {
  if (!storage_) return nullptr;
  // With a null path the file opener takes the path from this identifier's storage.
  return OpenEntityInput(this, nullptr);
}

std::unique_ptr<OutSink> ExtId::OpenWrite() {
  if (!storage_) return nullptr;
  return OpenEntityOutput(this, nullptr);
}

void ExtId::SetStorage(Atom* baseDir, const char* path) {
  storage_ = StorageName::FromAtom(path, baseDir);
}

// Storage is not resolved again, so the entity still opens from where it lay before.
void ExtId::SetPublicId(const char* publicId) {
  publicId_ = CopyOf(publicId);
  if (publicId_) ExtIdNormalize(*publicId_);
}

}  // namespace vm
