// ENTITYRC files: reading, searching, changing and writing.
#include "sgml/resources/EntityRc.h"

#include <algorithm>
#include <memory>

#include "core/Atom.h"
#include "core/CoreContext.h"
#include "core/EngineGlobals.h"
#include "core/OutFile.h"
#include "core/PathOps.h"
#include "core/StrRoutines.h"
#include "sgml/resources/EntityRcList.h"
#include "sgml/resources/EntityRcReader.h"
#include "sgml/resources/EntityServices.h"
#include "sgml/resources/ExtIdNormalize.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/PathMakeRelative.h"
#include "sgml/resources/ResourceProblems.h"

namespace vm {
namespace {

// Holds, for each normalised public identifier, the style associations, title text and verbatim
// text read from one file, and searches them together with the files it includes. Load opens the
// file and hands it to Parse, where an EntityRcReader fills docTypes_ and includes_. A search
// takes a fresh mark, tries a file's own entries and then follows its links in order. Adding or
// removing an association changes memory first and then rewrites the whole file with Write; a
// failed save puts memory back. A file with readFailed_ set takes no such change.
constexpr const char* kResourceKind = "ENTITYRC";

// Each search over the include graph takes a new mark; a file already marked is skipped, so
// files that include each other end the search, and a file reached twice is searched once.
uint32_t NewSearchMark() {
  // Zero is skipped when the counter wraps (4294967295 goes to 0, then 1), because searchMark_
  // starts at 0 and a file not yet searched would otherwise look visited.
  static uint32_t mark = 0;
  if (++mark == 0) ++mark;
  return mark;
}

constexpr const char* kHeader =
    "--*************  ENTITYRC DEFINITIONS AND MAPPING  *************--\n";

}  // namespace

EntityRc::EntityRc(EntityResolver* inner, const char* path)
    : inner_(CountedRef<EntityResolver>::Share(inner)) {
  // The path is cut into a folder prefix and the rest, so OwnPath gets it back by plain joining,
  // with no separator added.
  size_t dirLength = static_cast<size_t>(PathDirLength(path));
  if (dirLength > 0) {
    directory_ = Atom::Intern(EngineNameTable(), path, dirLength);
  }
  fileName_ = std::string(path + dirLength);
  fileKey_ = PathCompareKey(nullptr, path);
}

EntityRc::EntityRc(EntityResolver* inner, Atom* directory)
    : inner_(CountedRef<EntityResolver>::Share(inner)),
      directory_(CountedRef<Atom>::Share(directory)) {}

EntityRc::~EntityRc() {
  inner_.Reset();
  ReleaseIncludes();
}

void EntityRc::ReleaseIncludes() {
  // Moved out first: a released file may be reached through this one while it goes.
  std::vector<EntityRcInclude> links = std::move(includes_);
  // The references in links are dropped when the function returns, by which time includes_ is
  // already empty.
  includes_.clear();
}

const char* EntityRc::DirectoryText() const {
  return directory_ ? directory_->Text() : nullptr;
}

std::string EntityRc::OwnPath() const {
  // For an anonymous file this gives the folder alone, so callers test fileName_ before they use
  // the result as a file.
  std::string path = directory_ ? directory_->Text() : "";
  return path + (fileName_ ? *fileName_ : "");
}

CountedRef<StorageName> EntityRc::ResolvePublic(const char* publicId, int fallback) {
  return inner_ ? inner_->ResolvePublic(publicId, fallback) : nullptr;
}

CountedRef<StorageName> EntityRc::ResolveEntity(const char* name, int parameter, int fallback) {
  return inner_ ? inner_->ResolveEntity(name, parameter, fallback) : nullptr;
}

int EntityRc::GetPath(std::string& path) {
  // A file named without a folder has no directory_, so it too gets the base answer.
  if (!directory_ || !fileName_) return EntityResolver::GetPath(path);
  path = OwnPath();
  return 1;
}

bool EntityRc::IsFile(const char* path) const {
  return !fileKey_.empty() && IsFileKey(PathCompareKey(nullptr, path));
}

void EntityRc::Load() {
  // Cleared even when there is no file name, so an anonymous file does not keep asking to be read.
  reload_ = false;
  readFailed_ = false;
  if (!fileName_) return;
  std::string path = OwnPath();
  std::unique_ptr<InStream> input = OpenEntityInput(nullptr, path.c_str());
  if (input) {
    Parse(*input);
  } else {
    // A file that is there but does not open is not known; one that is missing may be made.
    readFailed_ = FileAccess(path.c_str()) != 0;
    NoteUnreadableResource(kResourceKind, path);
  }
}

void EntityRc::Parse(InStream& input) {
  reload_ = false;
  // In use while its includes load, so none of those loads lets it go.
  CountedRef<EntityRc> use = CountedRef<EntityRc>::Share(this);
  EntityRcReader reader(*this, input);
  // Entries stored before an error stay usable, but the flag blocks saving: a rewrite would lose
  // whatever followed the error.
  readFailed_ = !reader.Run();
  if (!reader.Problem().empty() && fileName_) NoteResourceProblem(kResourceKind, OwnPath(), reader.Problem());
}

// Folder, file name and key are kept, so Load can read the same file again. Entry and text
// pointers handed out earlier become invalid here.
void EntityRc::Clear() {
  inner_.Reset();
  reload_ = true;
  ReleaseIncludes();
  docTypes_.clear();
}

// Keys are compared exactly, so the caller must normalise first. Map nodes do not move, so the
// reference stays good while other entries are added.
DocTypeEntry& EntityRc::GetDocType(const std::string& publicId) { return docTypes_[publicId]; }

DocTypeEntry* EntityRc::FindDocType(const char* publicId) {
  auto found = docTypes_.find(publicId);
  return found == docTypes_.end() ? nullptr : &found->second;
}

// No check for recursion is made here; the reader calls IncludesPath before it links. A null path
// makes the link anonymous.
void EntityRc::LinkInclude(const char* path, EntityRc* file) {
  includes_.push_back({path ? std::optional<std::string>(path) : std::nullopt,
                       CountedRef<EntityRc>::Share(file)});
}

bool EntityRc::UnlinkInclude(EntityRc* file) {
  for (auto link = includes_.rbegin(); link != includes_.rend(); ++link) {
    if (link->file == file && link->path) {
      // A reverse iterator's base is one past its element, so the step forward is needed to erase
      // the match itself: with three links and a match on the last, base() is the end and
      // next(link).base() is index 2.
      includes_.erase(std::next(link).base());
      return true;
    }
  }
  return false;
}

EntityRc* EntityRc::IncludesPath(const char* path) {
  return FindPath(PathCompareKey(nullptr, path), NewSearchMark());
}

EntityRc* EntityRc::FindPath(const std::string& key, uint32_t mark) {
  if (searchMark_ == mark) return nullptr;
  searchMark_ = mark;
  if (IsFileKey(key)) return this;
  for (const EntityRcInclude& link : includes_) {
    // Anonymous files have no path to match, and the reader hangs each include on the named file,
    // so their links need no search here.
    if (!link.path) continue;
    if (EntityRc* found = link.file->FindPath(key, mark)) return found;
  }
  return nullptr;
}

// Compares objects instead of paths and follows anonymous links too, so it also finds a file that
// has no path.
EntityRc* EntityRc::Reaches(EntityRc* other) { return FindReached(other, NewSearchMark()); }

EntityRc* EntityRc::FindReached(EntityRc* other, uint32_t mark) {
  if (searchMark_ == mark) return nullptr;
  searchMark_ = mark;
  if (this == other) return this;
  for (const EntityRcInclude& link : includes_) {
    if (EntityRc* found = link.file->FindReached(other, mark)) return found;
  }
  return nullptr;
}

void EntityRc::GetStyleSpecs(const ExtId& docType, StyleSpecList& out, bool addDefaults) {
  // Without a public identifier nothing is collected, but the defaults below may still apply.
  if (const char* publicId = docType.GetPublicId()) CollectSpecs(publicId, out, NewSearchMark());
  // Defaults stand in only for a list with nothing at all: associations the caller already
  // holds (a document's own STYLESPEC instructions) count as well.
  if (addDefaults && out.empty() && docType.Storage()) AddDefaults(docType, out);
}

void EntityRc::CollectSpecs(const std::string& key, StyleSpecList& out, uint32_t mark) {
  if (searchMark_ == mark) return;
  searchMark_ = mark;
  if (DocTypeEntry* entry = FindDocType(key.c_str())) {
    // The list shares the StyleSpec objects with the entry. Equal associations from different
    // files are all kept.
    out.insert(out.end(), entry->specs.begin(), entry->specs.end());
  }
  // Own entries can all come first because those written after an include sit in an anonymous file
  // further along includes_.
  for (const EntityRcInclude& link : includes_) link.file->CollectSpecs(key, out, mark);
}

void EntityRc::AddDefaults(const ExtId& docType, StyleSpecList& out) {
  // The caller must have checked that Storage() is not null.
  const StorageName& dtd = *docType.Storage();
  const std::string& file = dtd.FilePart();
  // With no dot, rfind gives npos and min turns it into the full length: "book.dtd" gives "book",
  // and "book" stays "book".
  std::string base = file.substr(0, std::min(file.rfind('.'), file.size()));
  const char* folder = dtd.Directory() ? dtd.DirectoryText() : nullptr;
  struct Default {
    const char* extension;
    const char* name;
    int kind;
  };
  for (const Default& choice : {Default{".ssh", "Default Style Sheet", kStyleSheet},
                                Default{".nav", "Default Navigator", kNavigator}}) {
    std::string candidate = base + choice.extension;
    // Only a file that exists is offered, so the result may be both defaults, one or none.
    if (FileAccessAt(candidate.c_str(), folder) == 0) continue;
    out.push_back(StyleSpec::Make(this, dtd.Directory(), choice.name, candidate.c_str(),
                                  choice.kind));
  }
}

const char* EntityRc::FindDocTitle(const char* publicId) {
  // The reader normalises its keys the same way, so the lookup must too. The returned text belongs
  // to the entry and lasts no longer than it.
  return FindText(ExtIdNormalized(publicId), true, NewSearchMark());
}

const char* EntityRc::FindVerbatim(const char* publicId) {
  return FindText(ExtIdNormalized(publicId), false, NewSearchMark());
}

const char* EntityRc::FindText(const std::string& key, bool title, uint32_t mark) {
  if (searchMark_ == mark) return nullptr;
  searchMark_ = mark;
  if (DocTypeEntry* entry = FindDocType(key.c_str())) {
    const std::optional<std::string>& text = title ? entry->docTitle : entry->verbatim;
    // An entry that lacks this text does not end the search; one holding an empty text does.
    if (text) return text->c_str();
  }
  for (const EntityRcInclude& link : includes_) {
    if (const char* found = link.file->FindText(key, title, mark)) return found;
  }
  return nullptr;
}

// Looks only where Write(this file) puts entries: its own and those of its anonymous files. A
// match in a named include is passed over, so the caller makes a new entry here and leaves the
// other file alone.
DocTypeEntry* EntityRc::FindEntryForAdd(const std::string& key) {
  if (DocTypeEntry* own = FindDocType(key.c_str())) return own;
  for (const EntityRcInclude& link : includes_) {
    if (link.path) continue;
    if (DocTypeEntry* found = link.file->FindDocType(key.c_str())) return found;
  }
  return nullptr;
}

StyleSpec* EntityRc::AddStyleSpec(const char* publicId, const char* name, const char* file,
                                  int kind, int atEnd) {
  if (!fileName_ || readFailed_) return nullptr;
  std::string key = ExtIdNormalized(publicId);
  // Opened before memory is touched, so a failure to open needs no undoing.
  OutFile out(OwnPath().c_str(), true);
  if (!out.IsOpen()) return nullptr;
  DocTypeEntry* entry = FindEntryForAdd(key);
  bool created = !entry;
  if (created) entry = &docTypes_[key];
  CountedRef<StyleSpec> spec = StyleSpec::Make(this, directory_.Get(), name, file, kind);
  StyleSpec* added = spec.Get();
  // The position decides precedence within the entry, since CollectSpecs copies the specs in this
  // order.
  entry->specs.insert(atEnd ? entry->specs.end() : entry->specs.begin(), spec);
  if (Write(&out)) return added;
  // The old file stays, so memory goes back to what it holds.
  std::erase_if(entry->specs, [added](const CountedRef<StyleSpec>& s) { return s.Get() == added; });
  // An entry made only for this association goes as well; otherwise the next save would write an
  // empty PUBLIC statement.
  if (created) docTypes_.erase(key);
  return nullptr;
}

int EntityRc::RemoveStyleSpec(const char* publicId, const char* name, const char* file,
                              int kind) {
  std::string key = ExtIdNormalized(publicId);
  CountedRef<StyleSpec> probe = StyleSpec::Make(this, directory_.Get(), name, file, kind);
  // No match (-1) and a failed save (0) look alike to the caller.
  return std::max(0, RemoveMarked(key, *probe, NewSearchMark()));
}

// -1 when no association matched; else the result of saving the file that held it.
int EntityRc::RemoveMarked(const std::string& key, const StyleSpec& probe, uint32_t mark) {
  if (searchMark_ == mark) return -1;
  searchMark_ = mark;
  if (DocTypeEntry* entry = FindDocType(key.c_str())) {
    int result = TakeSpec(*entry, probe, *this);
    // A match that could not be saved (0) also ends the search, so a later equal association is
    // not removed in its place.
    if (result >= 0) return result;
  }
  // Anonymous files hold this file's entries after its includes: this file is written.
  for (const EntityRcInclude& link : includes_) {
    if (link.path) continue;
    DocTypeEntry* entry = link.file->FindDocType(key.c_str());
    int result = entry ? TakeSpec(*entry, probe, *this) : -1;
    if (result >= 0) return result;
  }
  // Named includes come after all anonymous files, so an entry written after an include is matched
  // before an equal one inside it. Each included file is its own writer.
  for (const EntityRcInclude& link : includes_) {
    if (!link.path) continue;
    int result = link.file->RemoveMarked(key, probe, mark);
    if (result >= 0) return result;
  }
  return -1;
}

// Gives -1 for no match, 0 for a match that could not be saved and otherwise what Write returns.
// The writer differs from the entry's holder when the entry sits in an anonymous file.
int EntityRc::TakeSpec(DocTypeEntry& entry, const StyleSpec& probe, EntityRc& writer) {
  auto match = std::find_if(entry.specs.begin(), entry.specs.end(),
                            [&probe](const CountedRef<StyleSpec>& spec) {
                              // A missing name counts as an empty one.
                              return spec->Kind() == probe.Kind() && spec->Equals(probe) &&
                                     StrCmpI(spec->GetName() ? spec->GetName() : "",
                                             probe.GetName() ? probe.GetName() : "") == 0;
                            });
  if (match == entry.specs.end()) return -1;
  if (!writer.fileName_ || writer.readFailed_) return 0;
  // Erasing invalidates match, so the index is kept to put the association back in its old place
  // if saving fails.
  size_t index = static_cast<size_t>(match - entry.specs.begin());
  CountedRef<StyleSpec> taken = std::move(*match);
  entry.specs.erase(match);
  int saved = writer.Write(nullptr);
  if (!saved) entry.specs.insert(entry.specs.begin() + static_cast<ptrdiff_t>(index), taken);
  return saved;
}

int EntityRc::Write(OutFile* out) {
  std::unique_ptr<OutFile> own;
  if (!out) {
    // These checks cover only the file's own path; a caller that passes out, such as AddStyleSpec,
    // makes them itself.
    if (!fileName_ || readFailed_) return 0;
    own = std::make_unique<OutFile>(OwnPath().c_str(), true);
    if (!own->IsOpen()) return 0;
    out = own.get();
  }
  out->PutStr(kHeader);
  WriteEntries(*out, *this);
  // Links are written in order, with anonymous entries in place. PUBLIC a, ENTITYRC x, PUBLIC b is
  // held as entry a, link x and an anonymous file with b, and comes out in that same order.
  for (const EntityRcInclude& link : includes_) {
    if (link.path) {
      out->PutStr("\nENTITYRC ");
      out->PutQuoted(link.path->c_str());
    } else {
      link.file->WriteEntries(*out, *this);
    }
  }
  // Success is known only once the file is closed, so this result decides whether callers keep
  // their change.
  return out->Close();
}

// reference is the file being written; storage paths are made relative to it, even for entries
// held by an anonymous file.
void EntityRc::WriteEntries(OutFile& out, const EntityRc& reference) const {
  const char* referenceFile = reference.fileName_ ? reference.fileName_->c_str() : "";
  // Entries come out sorted by public identifier, not in the order they were read.
  for (const auto& [publicId, entry] : docTypes_) {
    out.PutStr("\nPUBLIC ");
    out.PutQuoted(publicId.c_str());
    if (entry.docTitle) {
      out.PutStr("\n\tDOCTITLE ");
      out.PutQuoted(entry.docTitle->c_str());
    }
    if (entry.verbatim) {
      out.PutStr("\n\tVERBATIM ");
      out.PutQuoted(entry.verbatim->c_str());
    }
    for (const CountedRef<StyleSpec>& spec : entry.specs) {
      // Other kinds have no statement to be written as.
      if (spec->Kind() != kStyleSheet && spec->Kind() != kNavigator) continue;
      out.PutStr(spec->Kind() == kStyleSheet ? "\n\tSTYLESPEC " : "\n\tNAVIGATOR ");
      out.PutQuoted(spec->GetName() ? spec->GetName() : "");
      out.PutChar(' ');
      // Without a storage name the system identifier is written unchanged.
      const StorageName* storage = spec->Storage();
      std::string file = storage ? PathMakeRelative(storage->Directory() ? storage->DirectoryText()
                                                                          : nullptr,
                                                    storage->FilePart().c_str(),
                                                    reference.DirectoryText(), referenceFile)
                                 : std::string(spec->GetSystemId() ? spec->GetSystemId() : "");
      out.PutQuoted(file.c_str());
    }
  }
}

}  // namespace vm
