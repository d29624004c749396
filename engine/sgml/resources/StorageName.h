// Resolved storage locations: an interned directory and a file part.
#pragma once

#include <cstdint>
#include <string>

#include "core/CountedRef.h"
#include "core/RefCounted.h"

namespace vm {

class Atom;

// Where an entity lies. Shared through a use count; directories are interned, so the many
// entities of one folder share one text. Both parts compare case-blind, as the Windows data that
// names them expects.
class StorageName : public RefCounted<StorageName> {
 public:
  // The path taken relative to a base directory when it is relative (none: the engine home);
  // the directory part is normalised and interned. FromAtom serves system identifiers and
  // names, FromText the paths that hosts and catalogs answer.
  static CountedRef<StorageName> FromAtom(const char* path, Atom* baseDir);
  static CountedRef<StorageName> FromText(const char* path, const char* baseDir);

  bool Equals(const StorageName& other) const;
  // Directory followed by file part.
  std::string GetPath() const;

  // The interned directory, which ends with a separator, or none.
  Atom* Directory() const { return directory_.Get(); }
  const char* DirectoryText() const;
  const std::string& FilePart() const { return file_; }

 private:
  friend class RefCounted<StorageName>;

  StorageName(const char* path, const char* baseText);
  ~StorageName();

  CountedRef<Atom> directory_;
  std::string file_;
};

}  // namespace vm
