// CATALOG files: public identifiers, entity names and document types mapped to files, with
// included catalogs searched in file order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/CountedRef.h"
#include "core/OwnerList.h"
#include "sgml/resources/EntityResolver.h"

namespace vm {

class Atom;
class InStream;

// One mapping, with the directory of the catalog that read it, against which its storage text
// is taken.
struct CatalogEntry {
  CountedRef<Atom> directory;
  std::string storage;
};

// A catalog answers from its own entries, then from the catalogs it includes (depth first, in
// include order), then falls back as every resolver does. Entries written after a CATALOG
// statement go to an anonymous catalog linked after that include, so precedence follows the
// file. Catalogs are shared through the engine-wide CatalogList, which holds a use of each.
class Catalog : public EntityResolver, public OwnerListItem {
 public:
  enum EntryKind : int { kPublic = 1, kEntity = 2, kParamEntity = 3, kDoctype = 4 };
  // Includes nested deeper than this are refused as an error of the file (message 12, the
  // resource listener told the limit).
  static constexpr size_t kMaxIncludeDepth = 64;
  // One load reads at most this many files: distinct names for one file (links to folders,
  // "a/../a/") could otherwise multiply the reading with every level.
  static constexpr int kMaxFilesPerLoad = 256;
  // No file has a longer path: an include of one is dropped.
  static constexpr size_t kMaxPathLength = 4096;

  // An empty catalog; with a path whose directory part is not empty, that file is read.
  explicit Catalog(const char* path);
  ~Catalog() override;

  CountedRef<StorageName> ResolvePublic(const char* publicId, int fallback) override;
  CountedRef<StorageName> ResolveEntity(const char* name, int parameter, int fallback) override;
  CountedRef<StorageName> ResolveDoctype(const char* name, int fallback) override;
  // Directory followed by file name, when the catalog was read from a file.
  int GetPath(std::string& path) override;

  // Reads the file (when it has one and it opens) with Parse.
  void Load();
  // Reads statements from the input; shows message 12 after a syntax error, keeping what was
  // read before it, message 11 for an include that would recurse and 12 for one past a limit.
  void Parse(InStream& input);
  // Drops every entry and include; the catalog needs reading again.
  void Clear();
  // True when this catalog's file, or one it includes, is the file at path.
  bool Reaches(const char* path);
  // True when this catalog was read from the file at path.
  bool IsFile(const char* path) const;
  // The same for a path's PathCompareKey.
  bool IsFileKey(const std::string& key) const { return !fileKey_.empty() && fileKey_ == key; }

  // The own entry of a kind; keys are exact (public identifiers normalised).
  const CatalogEntry* FindPublic(const char* publicId) const { return Find(kPublic, publicId); }
  const CatalogEntry* FindEntity(const char* name, int parameter) const {
    return Find(parameter ? kParamEntity : kEntity, name);
  }
  const CatalogEntry* FindDoctype(const char* name) const { return Find(kDoctype, name); }
  // Adds an entry unless one of that kind and key exists: the first definition wins.
  void AddEntry(int kind, const char* key, const char* storage);

  bool NeedsReading() const { return needsReading_; }
  const char* DirectoryText() const;
  const std::vector<CountedRef<Catalog>>& Includes() const { return includes_; }

 private:
  // An anonymous catalog for the entries after an include, in the including file's folder.
  struct Anonymous {};
  Catalog(Anonymous, Atom* directory);
  const CatalogEntry* Find(int kind, const char* key) const;
  CountedRef<StorageName> Resolve(int kind, const char* key);
  // Own entries, then the includes; each catalog at most once per search.
  const CatalogEntry* FindInTree(int kind, const char* key, uint32_t mark);
  bool ReachesMarked(const std::string& key, uint32_t mark);
  // Links the catalog at path after the includes; false when that would recurse (message 11)
  // or the path is too long for any file (dropped silently).
  bool Include(const std::string& path);
  bool RefusesInclude(const std::string& path);
  Catalog* NewTarget();

  std::map<std::pair<int, std::string>, CatalogEntry> entries_;
  std::vector<CountedRef<Catalog>> includes_;
  CountedRef<Atom> directory_;
  std::optional<std::string> fileName_;
  // PathCompareKey of the file's path; empty when the path is not known.
  std::string fileKey_;
  // Set when the directory came from the path, so directory and file name are the file's path.
  bool pathKnown_ = false;
  bool needsReading_ = true;
  uint32_t searchMark_ = 0;
};

}  // namespace vm
