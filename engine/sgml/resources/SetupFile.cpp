// SETUP files.
#include "sgml/resources/SetupFile.h"

#include <memory>

#include "core/Atom.h"
#include "core/CharTable.h"
#include "core/CoreContext.h"
#include "core/EngineGlobals.h"
#include "core/KeywordTable.h"
#include "core/PathOps.h"
#include "sgml/resources/EntityServices.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/ExtIdNormalize.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/ResTokenizer.h"
#include "sgml/resources/ResourceProblems.h"

namespace vm {
namespace {

// Loads a SETUP file into keyed tables during construction and answers lookups from them
// afterwards. Parse reads a keyword and then its operands; PUBLIC and ENTITY make their entry the
// current one, and a following LAUNCH fills it. Public identifiers are normalised and font faces
// upper-cased both when stored and when looked up, so the two sides must change together.
constexpr int kMsgSetupError = 16;
constexpr const char* kResourceKind = "SETUP file";

enum SetupKeyword : int32_t { kPublicWord = 4, kEntityWord = 5, kLaunchWord = 6, kFontMapWord = 7 };

constexpr KeywordDef kSetupKeywords[] = {
    {"PUBLIC", kPublicWord}, {"ENTITY", kEntityWord}, {"LAUNCH", kLaunchWord},
    {"FONTMAP", kFontMapWord}};

std::string UpperFace(const char* face) {
  std::string key(face);
  for (char& c : key) c = static_cast<char>(CharToUpper(static_cast<unsigned char>(c)));
  return key;
}

CountedRef<Atom> Intern(const std::string& text) {
  return Atom::Intern(EngineNameTable(), text.c_str());
}

}  // namespace

SetupEntry::SetupEntry(CountedRef<Atom> key) : key_(std::move(key)) {}

SetupEntry::~SetupEntry() = default;

void SetupEntry::SetValue(int kind, const char* text) {
  // The kind is the test, not the text: an entry given a kind with null text also refuses later
  // values.
  if (kind_ != kNoValue) return;
  kind_ = kind;
  value_ = text ? std::optional<std::string>(text) : std::nullopt;
}

const char* SetupEntry::KeyText() const { return key_->Text(); }
size_t SetupEntry::KeyLength() const { return key_->Length(); }

SetupFile::SetupFile(const char* path) {
  if (!path) return;
  CountedRef<ExtId> entity =
      ExtId::Make(ContextCatalog(), nullptr, nullptr, path, nullptr, kExtGeneralEntity);
  std::unique_ptr<InStream> input = OpenEntityInput(entity.Get(), nullptr);
  // Set before Parse, which needs the path to report problems. It is kept even when the file does
  // not open.
  path_ = std::string(path);
  if (input) Parse(*input);
  // The engine home's SETUP file may well be missing; one that is there and does not open is told.
  else if (FileAccess(path) != 0) NoteUnreadableResource(kResourceKind, path);
}

SetupFile::~SetupFile() = default;

SetupEntry* SetupFile::Add(OwningHashTable& table, CountedRef<Atom> key) {
  // A duplicate answers null, not the entry already there; Parse relies on this to ignore the
  // LAUNCH that follows a repeated key.
  if (table.Find(key->Text(), key->Length())) return nullptr;
  auto* entry = new SetupEntry(std::move(key));
  // The table owns the entry from here on; callers get a borrowed pointer.
  table.Insert(entry);
  return entry;
}

SetupEntry* SetupFile::AddPublic(CountedRef<Atom> key) { return Add(publicIds_, std::move(key)); }
SetupEntry* SetupFile::AddEntity(CountedRef<Atom> key) { return Add(entities_, std::move(key)); }

SetupEntry* SetupFile::FindByPublicId(const char* publicId) const {
  std::string key = ExtIdNormalized(publicId);
  return static_cast<SetupEntry*>(publicIds_.Find(key.data(), key.size()));
}

SetupEntry* SetupFile::FindByName(const char* name) const {
  return static_cast<SetupEntry*>(entities_.Find(name, std::char_traits<char>::length(name)));
}

const char* SetupFile::FindFontMap(const char* face) const {
  std::string key = UpperFace(face);
  auto* entry = static_cast<FontMapEntry*>(fontMap_.Find(key.data(), key.size()));
  return entry ? entry->Replacement() : nullptr;
}

void SetupFile::AddFontMap(const std::string& face, const std::string& replacement) {
  std::string key = UpperFace(face.c_str());
  if (fontMap_.Find(key.data(), key.size())) return;
  fontMap_.Insert(new FontMapEntry(std::move(key), replacement));
}

void SetupFile::Parse(InStream& input) {
  const KeywordTable keywords(32, kSetupKeywords);
  ResTokenizer tokens(input, &keywords, false);
  SetupEntry* current = nullptr;
  // The error is tested before each new statement, so no statement is begun after a bad comment.
  for (int token; !tokens.Error() && (token = tokens.Next()) != ResTokenizer::kEnd;) {
    // The current entry is left alone here, so a LAUNCH after a FONTMAP line still belongs to the
    // PUBLIC or ENTITY before it.
    if (token == kFontMapWord) {
      // Font map lines never raised the SETUP error: one cut off by the end is dropped quietly.
      if (tokens.Next() == ResTokenizer::kEnd) break;
      std::string face = tokens.Text();
      if (tokens.Next() == ResTokenizer::kEnd) break;
      AddFontMap(face, tokens.Text());
      continue;
    }
    // Stray tokens are skipped one by one until the next keyword.
    if (token != kPublicWord && token != kEntityWord && token != kLaunchWord) continue;
    // Whatever comes next is the operand, even a keyword: in PUBLIC LAUNCH the second word is
    // taken as the identifier.
    if (tokens.Next() == ResTokenizer::kEnd) {
      tokens.SetError();
      break;
    }
    if (token == kPublicWord) {
      // Null for a repeated key. After PUBLIC "a" LAUNCH "x" PUBLIC "a" LAUNCH "y" the entry keeps
      // x, and y is dropped because no entry is current.
      current = AddPublic(Intern(ExtIdNormalized(tokens.Text().c_str())));
    } else if (token == kEntityWord) {
      // The tokenizer has upper-cased an unquoted name, while a quoted one is stored as written;
      // FindByName does no folding of its own.
      current = AddEntity(Intern(tokens.Text()));
    } else if (current) {
      current->SetValue(SetupEntry::kLaunch, tokens.Text().c_str());
    }
  }
  if (tokens.Error()) ShowEngineMessage(kMsgSetupError);
  // Told apart from the message above, since a cut or unclosed literal is a problem without being
  // an error.
  if (!tokens.Problem().empty() && path_) NoteResourceProblem(kResourceKind, *path_, tokens.Problem());
}

}  // namespace vm
