// ENTITYRC files: per document type (by the public identifier of its DTD) the style sheets and
// navigators that belong to it, the element path of a document's title and the elements read
// verbatim; files include one another and are written back when the host changes them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/CountedRef.h"
#include "core/OwnerList.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/StyleSpec.h"

namespace vm {

class Atom;
class InStream;
class OutFile;
class EntityRc;

// What one file says about one document type.
struct DocTypeEntry {
  StyleSpecList specs;  // in file order
  std::optional<std::string> docTitle;
  std::optional<std::string> verbatim;
};

// A link to an included file, holding a use of it. A named link is an ENTITYRC statement (the
// path as written); an anonymous one leads to the file that holds the entries written after an
// include.
struct EntityRcInclude {
  std::optional<std::string> path;
  CountedRef<EntityRc> file;
};

// Passes public identifiers and entity names on to its inner resolver (the context's catalog)
// and answers document-type questions itself. The engine-wide EntityRcList holds a use of each
// file; a file no one else uses is idle. Lookups meet the entries in file order:
// those before the first include, the included file, those after it, and so on; every search
// visits each file at most once, so files that include each other are harmless.
class EntityRc : public EntityResolver, public OwnerListItem {
 public:
  enum StyleKind : int { kStyleSheet = 0, kNavigator = 1 };
  // Includes nested deeper than this are refused as an error of the file (message 14, the
  // resource listener told the limit).
  static constexpr int kMaxIncludeDepth = 64;
  // One load reads at most this many files: distinct names for one file (links to folders,
  // "a/../a/") could otherwise multiply the reading with every level.
  static constexpr int kMaxFilesPerLoad = 256;
  // No file has a longer path: an include of one is dropped.
  static constexpr size_t kMaxPathLength = 4096;

  // The file at path (not read yet: Load reads it). A path without a folder is all file name.
  EntityRc(EntityResolver* inner, const char* path);
  // An anonymous file in a folder, for the entries after an include.
  EntityRc(EntityResolver* inner, Atom* directory);
  ~EntityRc() override;

  CountedRef<StorageName> ResolvePublic(const char* publicId, int fallback) override;
  CountedRef<StorageName> ResolveEntity(const char* name, int parameter, int fallback) override;
  int GetPath(std::string& path) override;

  // Reads the file when it has a name; a file that does not open leaves it empty, silently.
  void Load();
  // Shows message 13 for an include of a file already reached, message 14 after a syntax error
  // or a missing operand (what came before stays).
  void Parse(InStream& input);
  // Drops the inner resolver, every include and every entry; the file needs reading again.
  void Clear();

  // The entry of a normalised public identifier, made when missing, or only looked up.
  DocTypeEntry& GetDocType(const std::string& publicId);
  DocTypeEntry* FindDocType(const char* publicId);
  // Appends every association of the document type found anywhere, in search order. With
  // addDefaults and the list still empty, x.ssh and x.nav beside the DTD x.dtd give "Default
  // Style Sheet" and "Default Navigator".
  void GetStyleSpecs(const ExtId& docType, StyleSpecList& out, bool addDefaults);
  const char* FindDocTitle(const char* publicId);
  const char* FindVerbatim(const char* publicId);

  // Adds an association and saves the file: the new association (the file holds it), or none
  // when the file cannot be saved; memory and file then stay as they were.
  StyleSpec* AddStyleSpec(const char* publicId, const char* name, const char* file, int kind,
                          int atEnd);
  // Removes the first equal association (same identifier, kind, and name but for case) and
  // saves the file that holds it: 1 when saved, else 0 (nothing changed).
  int RemoveStyleSpec(const char* publicId, const char* name, const char* file, int kind);
  // Writes the file through out (none: this file's own path), atomically; 1 when saved. Writing
  // always ends by closing out.
  int Write(OutFile* out);

  // This file or a file reached through named includes whose path is path; none otherwise.
  EntityRc* IncludesPath(const char* path);
  // other, when it is this file or reached through any include; none otherwise.
  EntityRc* Reaches(EntityRc* other);
  bool IsFile(const char* path) const;
  // The same for a path's PathCompareKey.
  bool IsFileKey(const std::string& key) const { return !fileKey_.empty() && fileKey_ == key; }

  // The host's pushes: a named link appended, or the last named link to file removed.
  void LinkInclude(const char* path, EntityRc* file);
  bool UnlinkInclude(EntityRc* file);

  bool NeedsReading() const { return reload_; }
  // Set when the last reading stopped at an error, or the file exists but could not be read:
  // such a file is never rewritten, since only part of it is known.
  bool ReadFailed() const { return readFailed_; }
  const char* DirectoryText() const;
  const char* FileName() const { return fileName_ ? fileName_->c_str() : nullptr; }
  const std::vector<EntityRcInclude>& Includes() const { return includes_; }
  EntityResolver* Inner() const { return inner_.Get(); }

 private:
  friend class EntityRcReader;

  std::string OwnPath() const;
  void ReleaseIncludes();
  void CollectSpecs(const std::string& key, StyleSpecList& out, uint32_t mark);
  const char* FindText(const std::string& key, bool title, uint32_t mark);
  EntityRc* FindPath(const std::string& key, uint32_t mark);
  EntityRc* FindReached(EntityRc* other, uint32_t mark);
  DocTypeEntry* FindEntryForAdd(const std::string& key);
  int RemoveMarked(const std::string& key, const StyleSpec& probe, uint32_t mark);
  int TakeSpec(DocTypeEntry& entry, const StyleSpec& probe, EntityRc& writer);
  void AddDefaults(const ExtId& docType, StyleSpecList& out);
  void WriteEntries(OutFile& out, const EntityRc& reference) const;

  std::map<std::string, DocTypeEntry> docTypes_;
  std::vector<EntityRcInclude> includes_;
  CountedRef<EntityResolver> inner_;
  CountedRef<Atom> directory_;
  std::optional<std::string> fileName_;
  // PathCompareKey of the file's path; empty for an anonymous file.
  std::string fileKey_;
  bool reload_ = true;
  bool readFailed_ = false;
  uint32_t searchMark_ = 0;
};

}  // namespace vm
