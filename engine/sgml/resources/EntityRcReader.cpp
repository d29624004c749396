// Reading ENTITYRC statements.
#include "sgml/resources/EntityRcReader.h"

#include "core/CoreContext.h"
#include "core/PathOps.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/EntityRcList.h"
#include "sgml/resources/ExtIdNormalize.h"
#include "sgml/resources/ResourceProblems.h"

namespace vm {
namespace {

// Turns the statements of an ENTITYRC file into entries and links of an EntityRc. Run takes tokens
// and passes each keyword to a method that reads its operands; PUBLIC selects the entry that later
// statements fill through current_. An include is loaded through the engine-wide list, which may
// start another reader inside this one, so depth and file count are shared by all readers. After
// an include, the next PUBLIC opens an anonymous file, which keeps entries in file order.
constexpr int kMsgRecursiveEntityRc = 13;
constexpr int kMsgEntityRcError = 14;

// These values share one switch with the tokenizer's own token kinds, so they must not coincide
// with them.
enum EntityRcKeyword : int32_t {
  kPublicWord = 3,
  kStyleSpecWord,
  kNavigatorWord,
  kDocTitleWord,
  kVerbatimWord,
  kEntityRcWord,
};

constexpr KeywordDef kKeywords[] = {
    {"PUBLIC", kPublicWord},     {"STYLESPEC", kStyleSpecWord}, {"NAVIGATOR", kNavigatorWord},
    {"DOCTITLE", kDocTitleWord}, {"VERBATIM", kVerbatimWord},   {"ENTITYRC", kEntityRcWord}};

// The files being read, one inside another through their includes.
int& ReadingDepth() {
  static int depth = 0;
  return depth;
}

// The files read since the outermost load began.
int& FilesRead() {
  static int count = 0;
  return count;
}

// Lives as long as one Run. Depth falls again at the end but the file count does not: after a file
// has read two includes in turn, depth is back to 1 and the count is 3.
class DepthScope {
 public:
  DepthScope() {
    if (ReadingDepth() == 0) FilesRead() = 0;
    ++FilesRead();
    ++ReadingDepth();
  }
  ~DepthScope() { --ReadingDepth(); }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
};

// "&Q;" and "&A;" back to the characters the writer replaced.
std::string DecodeQuoted(const std::string& text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // One pass only, so decoded text is not decoded again: "&A;Q;" becomes "&Q;". Adding 2, with
    // the loop's own step, passes the three characters.
    if (text.compare(i, 3, "&Q;") == 0) {
      decoded.push_back('"');
      i += 2;
    } else if (text.compare(i, 3, "&A;") == 0) {
      decoded.push_back('&');
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

}  // namespace

EntityRcReader::EntityRcReader(EntityRc& file, InStream& input)
    : file_(file), keywords_(16, kKeywords), tokens_(input, &keywords_, false), receiving_(&file) {}

bool EntityRcReader::Run() {
  DepthScope depth;
  for (int token; !tokens_.Error() && (token = tokens_.Next()) != ResTokenizer::kEnd;) {
    switch (token) {
      case kPublicWord: Public(); break;
      case kStyleSpecWord: Association(EntityRc::kStyleSheet); break;
      case kNavigatorWord: Association(EntityRc::kNavigator); break;
      case kDocTitleWord: Text(true); break;
      case kVerbatimWord: Text(false); break;
      case kEntityRcWord: Include(); break;
      // Stray tokens between statements are ignored without an error.
      default: break;
    }
  }
  if (!tokens_.Error()) return true;
  ShowEngineMessage(kMsgEntityRcError);
  return false;
}

// Takes the next token whatever its kind, so a keyword standing here is read as text. The end of
// input is an error, which makes Run fail.
bool EntityRcReader::Operand(std::string& text) {
  int token = tokens_.Next();
  if (token == ResTokenizer::kEnd) {
    tokens_.SetError();
    return false;
  }
  bool doubleQuoted = token == ResTokenizer::kLiteral && tokens_.Quote() == '"';
  text = doubleQuoted ? DecodeQuoted(tokens_.Text()) : tokens_.Text();
  return true;
}

void EntityRcReader::Public() {
  std::string publicId;
  if (!Operand(publicId)) return;
  ExtIdNormalize(publicId);
  // Made only when a PUBLIC follows an include, so includes in a row create no empty files between
  // them.
  if (!receiving_) {
    CountedRef<EntityRc> anonymous =
        MakeCounted<EntityRc>(file_.inner_.Get(), file_.directory_.Get());
    // The pointer stays valid after the reference is moved away, because the link and the list
    // hold uses.
    receiving_ = anonymous.Get();
    file_.LinkInclude(nullptr, receiving_);
    EntityRcs().Append(std::move(anonymous));
  }
  current_ = &receiving_->GetDocType(publicId);
}

void EntityRcReader::Association(int kind) {
  std::string name;
  std::string path;
  // Operands are read before current_ is tested, so a statement ahead of any PUBLIC is still
  // consumed whole.
  if (!Operand(name) || !Operand(path) || !current_) return;
  current_->specs.push_back(
      StyleSpec::Make(&file_, file_.directory_.Get(), name.c_str(), path.c_str(), kind));
}

void EntityRcReader::Text(bool title) {
  std::string text;
  if (!Operand(text) || !current_) return;
  std::optional<std::string>& slot = title ? current_->docTitle : current_->verbatim;
  // The first text given for an entry wins.
  if (!slot) slot = std::move(text);
}

void EntityRcReader::Include() {
  std::string path;
  if (!Operand(path)) return;
  std::string resolved = ResolvePath(path.c_str(), file_.DirectoryText());
  if (resolved.size() >= EntityRc::kMaxPathLength) return;
  // A limit passed is an error of the file, not a recursion: nothing recurs in a long chain.
  const char* limit = ReadingDepth() >= EntityRc::kMaxIncludeDepth
                          ? "ENTITYRC files nested more than 64 deep"
                          : FilesRead() >= EntityRc::kMaxFilesPerLoad
                                ? "more than 256 ENTITYRC files in one load"
                                : nullptr;
  // The outermost file counts too, so 255 further files may be read. The statement is skipped and
  // reading goes on.
  if (limit) {
    ShowEngineMessage(kMsgEntityRcError);
    if (file_.fileName_)
      NoteResourceProblem("ENTITYRC", file_.OwnPath(), std::string(limit) + ": " + resolved + " not read");
    return;
  }
  // Finds this file and those already linked below it, so naming one file twice is refused as
  // well.
  if (file_.IncludesPath(resolved.c_str())) {
    ShowEngineMessage(kMsgRecursiveEntityRc, reinterpret_cast<intptr_t>(resolved.c_str()));
    return;
  }
  // A file still being read further out is already listed, so it is returned without a second
  // reading.
  CountedRef<EntityRc> included = EntityRcs().Load(file_.inner_.Get(), resolved.c_str());
  // The path is kept as written, so Write repeats the original statement.
  file_.LinkInclude(path.c_str(), included.Get());
  receiving_ = nullptr;
}

}  // namespace vm
