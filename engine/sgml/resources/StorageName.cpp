// Storage names.
#include "sgml/resources/StorageName.h"

#include "core/Atom.h"
#include "core/CoreContext.h"
#include "core/EngineGlobals.h"
#include "core/PathOps.h"
#include "core/StrRoutines.h"

namespace vm {
namespace {

// Splits a path into an interned directory and a file part, and compares or rejoins the two. Both
// factories end in the constructor, which resolves a relative path against the given base or,
// without one, the engine home. With no current context that home is empty text.
const char* EngineHomeText() {
  CoreContext* context = CurrentContext();
  return context ? context->EngineHome() : "";
}

}  // namespace

CountedRef<StorageName> StorageName::FromAtom(const char* path, Atom* baseDir) {
  return FromText(path, baseDir ? baseDir->Text() : nullptr);
}

CountedRef<StorageName> StorageName::FromText(const char* path, const char* baseDir) {
  return CountedRef<StorageName>::Adopt(new StorageName(path, baseDir));
}

StorageName::StorageName(const char* path, const char* baseText) {
  size_t dirLength = static_cast<size_t>(PathDirLength(path));
  std::string directory;
  // The base is joined as it stands, so it has to end with a separator: base "C:\doc\" and path
  // "ent\a.sgm" give directory "C:\doc\ent\" and file "a.sgm".
  if (IsRelativePath(path)) directory = baseText ? baseText : EngineHomeText();
  directory.append(path, dirLength);
  NormalizePath(directory);
  if (!directory.empty()) directory_ = Atom::Intern(EngineNameTable(), directory.c_str());
  file_ = path + dirLength;
}

StorageName::~StorageName() = default;

const char* StorageName::DirectoryText() const { return directory_ ? directory_->Text() : ""; }

bool StorageName::Equals(const StorageName& other) const {
  if (StrCmpI(file_.c_str(), other.file_.c_str()) != 0) return false;
  if (!directory_ && !other.directory_) return true;
  if (!directory_ || !other.directory_) return false;
  // The same interned directory settles it without a text comparison; directories that differ only
  // in case need the second test.
  return directory_ == other.directory_ ||
         StrCmpI(directory_->Text(), other.directory_->Text()) == 0;
}

std::string StorageName::GetPath() const {
  return directory_ ? directory_->Text() + file_ : file_;
}

}  // namespace vm
