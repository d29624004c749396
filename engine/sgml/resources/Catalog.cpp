// CATALOG files: reading, including and resolving.
#include "sgml/resources/Catalog.h"

#include <memory>

#include "core/Atom.h"
#include "core/CoreContext.h"
#include "core/EngineGlobals.h"
#include "core/PathOps.h"
#include "core/StrRoutines.h"
#include "sgml/resources/CatalogList.h"
#include "sgml/resources/EntityServices.h"
#include "sgml/resources/ExtIdNormalize.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/ResTokenizer.h"
#include "sgml/resources/ResourceProblems.h"

namespace vm {
namespace {

constexpr int kMsgRecursiveCatalog = 11;
constexpr int kMsgCatalogError = 12;
constexpr const char* kResourceKind = "catalog";

// The catalogs whose files are being read, outermost first. A catalog on it is never read
// again (an include of it would read forever), and its size bounds the include depth.
std::vector<Catalog*>& ReadingStack() {
  static std::vector<Catalog*> stack;
  return stack;
}

// The files read since the outermost load began.
int& FilesRead() {
  static int count = 0;
  return count;
}

class ReadingScope {
 public:
  explicit ReadingScope(Catalog* catalog) {
    if (ReadingStack().empty()) FilesRead() = 0;
    ++FilesRead();
    ReadingStack().push_back(catalog);
  }
  ~ReadingScope() { ReadingStack().pop_back(); }
  ReadingScope(const ReadingScope&) = delete;
  ReadingScope& operator=(const ReadingScope&) = delete;
};

// Each search over the include graph takes a new mark; a catalog already marked is skipped, so
// includes that form a cycle (which a reload can link) end, and shared includes are walked once.
uint32_t NewSearchMark() {
  static uint32_t mark = 0;
  if (++mark == 0) ++mark;
  return mark;
}

CountedRef<Atom> InternDirectory(const char* text, size_t length) {
  return Atom::Intern(EngineNameTable(), text, length);
}

}  // namespace

Catalog::Catalog(const char* path) {
  if (path) {
    size_t dirLength = static_cast<size_t>(PathDirLength(path));
    if (dirLength > 0) {
      directory_ = InternDirectory(path, dirLength);
      pathKnown_ = true;
    }
    fileName_ = std::string(path + dirLength);
    if (pathKnown_) fileKey_ = PathCompareKey(nullptr, path);
    Load();
  }
  // Entries of a catalog that has no folder of its own lie below the root.
  if (!directory_) directory_ = InternDirectory("\\", 1);
}

Catalog::Catalog(Anonymous, Atom* directory) : directory_(CountedRef<Atom>::Share(directory)) {}

Catalog::~Catalog() = default;

const char* Catalog::DirectoryText() const { return directory_ ? directory_->Text() : nullptr; }

int Catalog::GetPath(std::string& path) {
  if (!pathKnown_ || !fileName_) return EntityResolver::GetPath(path);
  path = directory_->Text() + *fileName_;
  return 1;
}

bool Catalog::IsFile(const char* path) const {
  return !fileKey_.empty() && IsFileKey(PathCompareKey(nullptr, path));
}

bool Catalog::Reaches(const char* path) {
  return ReachesMarked(PathCompareKey(nullptr, path), NewSearchMark());
}

bool Catalog::ReachesMarked(const std::string& key, uint32_t mark) {
  if (searchMark_ == mark) return false;
  searchMark_ = mark;
  if (IsFileKey(key)) return true;
  for (const CountedRef<Catalog>& included : includes_) {
    if (included->ReachesMarked(key, mark)) return true;
  }
  return false;
}

const CatalogEntry* Catalog::Find(int kind, const char* key) const {
  auto found = entries_.find({kind, key});
  return found == entries_.end() ? nullptr : &found->second;
}

void Catalog::AddEntry(int kind, const char* key, const char* storage) {
  entries_.try_emplace({kind, key}, CatalogEntry{directory_, storage});
}

const CatalogEntry* Catalog::FindInTree(int kind, const char* key, uint32_t mark) {
  if (searchMark_ == mark) return nullptr;
  searchMark_ = mark;
  if (const CatalogEntry* own = Find(kind, key)) return own;
  for (const CountedRef<Catalog>& included : includes_) {
    if (const CatalogEntry* found = included->FindInTree(kind, key, mark)) return found;
  }
  return nullptr;
}

CountedRef<StorageName> Catalog::Resolve(int kind, const char* key) {
  const CatalogEntry* entry = FindInTree(kind, key, NewSearchMark());
  if (!entry) return nullptr;
  return StorageName::FromText(entry->storage.c_str(),
                               entry->directory ? entry->directory->Text() : nullptr);
}

CountedRef<StorageName> Catalog::ResolvePublic(const char* publicId, int fallback) {
  if (CountedRef<StorageName> found = Resolve(kPublic, publicId)) return found;
  return EntityResolver::ResolvePublic(publicId, fallback);
}

CountedRef<StorageName> Catalog::ResolveEntity(const char* name, int parameter, int fallback) {
  if (CountedRef<StorageName> found = Resolve(parameter ? kParamEntity : kEntity, name)) {
    return found;
  }
  return EntityResolver::ResolveEntity(name, parameter, fallback);
}

CountedRef<StorageName> Catalog::ResolveDoctype(const char* name, int fallback) {
  if (CountedRef<StorageName> found = Resolve(kDoctype, name)) return found;
  return EntityResolver::ResolveDoctype(name, fallback);
}

void Catalog::Load() {
  std::string path;
  if (!GetPath(path)) return;
  std::unique_ptr<InStream> input = OpenEntityInput(nullptr, path.c_str());
  if (input) Parse(*input);
  else NoteUnreadableResource(kResourceKind, path);
}

void Catalog::Clear() {
  needsReading_ = true;
  entries_.clear();
  includes_.clear();
}

bool Catalog::RefusesInclude(const std::string& path) {
  std::string key = PathCompareKey(nullptr, path.c_str());
  if (ReachesMarked(key, NewSearchMark())) return true;
  for (Catalog* reading : ReadingStack()) {
    if (reading->IsFileKey(key)) return true;
  }
  return false;
}

bool Catalog::Include(const std::string& path) {
  if (path.size() >= kMaxPathLength) return false;
  // A limit passed is an error of the file, not a recursion: nothing recurs in a long chain.
  const char* limit = ReadingStack().size() >= kMaxIncludeDepth ? "catalogs nested more than 64 deep"
                      : FilesRead() >= kMaxFilesPerLoad ? "more than 256 catalog files in one load"
                                                        : nullptr;
  if (limit) {
    ShowEngineMessage(kMsgCatalogError);
    if (std::string own; GetPath(own))
      NoteResourceProblem(kResourceKind, own, std::string(limit) + ": " + path + " not read");
    return false;
  }
  if (RefusesInclude(path)) {
    ShowEngineMessage(kMsgRecursiveCatalog, reinterpret_cast<intptr_t>(path.c_str()));
    return false;
  }
  includes_.push_back(Catalogs().Load(path.c_str()));
  return true;
}

Catalog* Catalog::NewTarget() {
  auto target = CountedRef<Catalog>::Adopt(new Catalog(Anonymous{}, directory_.Get()));
  Catalog* made = target.Get();
  Catalogs().Append(target);
  includes_.push_back(std::move(target));
  return made;
}

void Catalog::Parse(InStream& input) {
  // In use while its includes load, so that none of those loads evicts it.
  CountedRef<Catalog> use = CountedRef<Catalog>::Share(this);
  needsReading_ = false;
  ReadingScope reading(this);
  ResTokenizer tokens(input, nullptr, true);
  Catalog* target = this;
  for (int token; !tokens.Error() && (token = tokens.Next()) != ResTokenizer::kEnd;) {
    if (token != ResTokenizer::kWord) continue;
    const char* word = tokens.Text().c_str();
    int kind = 0;
    if (StrCmpI(word, "CATALOG") == 0) {
      if (tokens.Next() != ResTokenizer::kLiteral) continue;
      // Entries after an include go to a new catalog linked after it.
      if (Include(ResolvePath(tokens.Text().c_str(), DirectoryText()))) target = nullptr;
      continue;
    }
    if (StrCmpI(word, "PUBLIC") == 0) kind = kPublic;
    else if (StrCmpI(word, "ENTITY") == 0) kind = kEntity;
    else if (StrCmpI(word, "DOCTYPE") == 0) kind = kDoctype;
    else continue;
    if (tokens.Next() == ResTokenizer::kEnd) {
      tokens.SetError();  // a statement cut off by the end of input
      break;
    }
    std::string key = tokens.Text();
    if (tokens.Next() == ResTokenizer::kEnd) {
      tokens.SetError();
      break;
    }
    if (kind == kPublic) ExtIdNormalize(key);
    if (kind == kEntity && !key.empty() && key[0] == '%') {
      kind = kParamEntity;
      key.erase(0, 1);
    }
    if (!target) target = NewTarget();
    target->AddEntry(kind, key.c_str(), tokens.Text().c_str());
  }
  if (tokens.Error()) ShowEngineMessage(kMsgCatalogError);
  if (std::string path; !tokens.Problem().empty() && GetPath(path))
    NoteResourceProblem(kResourceKind, path, tokens.Problem());
}

}  // namespace vm
