// Location ladders of nodes and text gaps.
#include "web/LocationLadder.h"

#include <algorithm>

#include <memory>
#include <optional>
#include <vector>

#include "sgml/model/ElemNode.h"
#include "core/CharTable.h"
#include "core/StrRoutines.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "web/Location.h"
#include "web/TeiPointer.h"
#include "web/TreeCursor.h"
#include "web/WebHost.h"

namespace vm {
namespace {

// The nearest element with an ID from the node up (the node itself first), else the root.
const ElemNode* LadderTop(const ElemNode* node, const char** id) {
  // Stops at the root and returns it with a null ID when no element on the way up has one; a null
  // node gives null.
  const ElemNode* up = node;
  for (; up; up = up->Parent()) {
    if ((*id = up->GetIdValue())) return up;
    if (!up->Parent()) break;
  }
  *id = nullptr;
  return up;
}

void WriteTop(std::string& out, const char* id) {
  if (id) {
    out += "ID(";
    out += id;
    out += ")";
  } else {
    out += "ROOT";
  }
}

// The leading blank separates the number from whatever was written before it.
void WriteNumber(std::string& out, int number) { out += " (" + std::to_string(number) + ")"; }

}  // namespace

// Appends to the text, for example "ID(s1) CHILD (2) (3)": from the element s1 to its place 2,
// then to place 3 within that. A node that is its own top gets no CHILD part, just "ID(s1)" or
// "ROOT".
void LadderWriteStart(std::string& out, const ElemNode* node) {
  if (!node) return;
  const char* id = nullptr;
  const ElemNode* top = LadderTop(node, &id);
  WriteTop(out, id);
  if (top == node) return;
  out += " CHILD";
  std::vector<const ElemNode*> path;
  // Collected from the node upwards, so the numbers are written in reverse, outermost first.
  for (const ElemNode* up = node; up != top; up = up->Parent()) path.push_back(up);
  for (auto it = path.rbegin(); it != path.rend(); ++it) WriteNumber(out, TreePositionNumber(*it));
}

// Extends the ladder of the element holding the position by the number of the child or gap the
// position falls in. Nothing is written when no element holds it.
void LadderForPosition(std::string& out, const SgmlDoc& document, int64_t position) {
  const ElemNode* element = document.ElemAt(position);
  if (!element) return;
  LadderWriteStart(out, element);
  const ElemNode* child = element->FirstChild();
  if (!child) return;
  const char* id = nullptr;
  // LadderWriteStart has already written CHILD unless the element is its own top, so the word is
  // added here for that case alone.
  if (LadderTop(element, &id) == element) out += " CHILD";
  int number = element->Start() < child->Start() && child->Start() < position ? 2 : 1;
  // Each child passed adds one, and one more when the gap behind it is passed as well. In an
  // element starting at 0 with children [5,10) and [15,20), position 12 gives 3, the gap, and
  // position 17 gives 4, the second child.
  for (; child && position >= child->End(); child = child->NextSibling()) {
    const ElemNode* next = child->NextSibling();
    number += next && next->Start() > child->End() && position >= next->Start() ? 2 : 1;
  }
  WriteNumber(out, number);
}

namespace {

// A longer word could be cut into another name: the text is refused.
constexpr size_t kMaxLocationWord = 511;

// The keywords from kId to kBadref must stay next to each other: IsWord tests them as a range, and
// a kind placed between them would pass as a word.
enum class LocTok { kEnd, kWord, kOpen, kClose, kId, kDoc, kTree, kData, kFig, kTei, kBadref, kError };

struct LocToken {
  LocTok kind = LocTok::kEnd;
  std::string text;
  // A plain word, or a keyword where a word is expected.
  bool IsWord() const { return (kind >= LocTok::kId && kind <= LocTok::kBadref) || kind == LocTok::kWord; }
};

// Splits a location text into tokens, with room for one token of lookahead. The text is not
// copied, so it must outlive the reader.
class LocationReader {
 public:
  explicit LocationReader(const char* text) : text_(text) {}

  LocToken Next() {
    if (hasLookahead_) {
      hasLookahead_ = false;
      return std::move(lookahead_);
    }
    return Scan();
  }
  // Repeated calls give the same token without reading on. The following Next moves that token
  // out, so the reference should not be used after it.
  const LocToken& Peek() {
    if (!hasLookahead_) {
      lookahead_ = Scan();
      hasLookahead_ = true;
    }
    return lookahead_;
  }
  // The text after the last token read (there must be no lookahead).
  const char* Rest() const { return text_; }

 private:
  LocToken Scan() {
    LocToken token;
    while (*text_ && IsSeparatorChar(static_cast<unsigned char>(*text_))) ++text_;
    const char c = *text_;
    // The position stays on the terminator, so further calls keep answering kEnd.
    if (!c) return token;
    // Quoted text is a plain word even when it spells a keyword, and it may hold blanks and
    // parentheses. A missing closing quote lets it run to the end of the text.
    if (c == '"' || c == '\'') {
      const char* start = ++text_;
      while (*text_ && *text_ != c) ++text_;
      token.text.assign(start, text_);
      if (*text_) ++text_;
      token.kind = token.text.size() > kMaxLocationWord ? LocTok::kError : LocTok::kWord;
      return token;
    }
    if (c == '(' || c == ')') {
      ++text_;
      token.kind = c == '(' ? LocTok::kOpen : LocTok::kClose;
      return token;
    }
    const char* start = text_;
    while (*text_ && IsNameChar(static_cast<unsigned char>(*text_))) ++text_;
    // Either the character can start no token, or the word is too long; both are refused.
    if (text_ == start || static_cast<size_t>(text_ - start) > kMaxLocationWord) {
      token.kind = LocTok::kError;
      return token;
    }
    token.text.assign(start, text_);
    static constexpr struct {
      const char* name;
      LocTok kind;
    } kKeywords[] = {{"ID", LocTok::kId},     {"DOC", LocTok::kDoc}, {"TREE", LocTok::kTree},
                     {"DATA", LocTok::kData}, {"FIG", LocTok::kFig}, {"TEI", LocTok::kTei},
                     {"BADREF", LocTok::kBadref}};
    token.kind = LocTok::kWord;
    // Keywords match in either case. The token keeps its text as written, so it can still serve as
    // a name.
    for (const auto& keyword : kKeywords) {
      if (StrCmpI(token.text.c_str(), keyword.name) == 0) token.kind = keyword.kind;
    }
    return token;
  }

  const char* text_;
  bool hasLookahead_ = false;
  LocToken lookahead_;
};

// An entity of the document with an external identifier.
ExtId* ExternalNamed(SgmlDoc* document, const std::string& name) {
  Entity* entity = document->FindEntity(name.c_str());
  return entity ? entity->GetExtId() : nullptr;
}

// Carries out a location text term by term: ID, DOC and TREE move one cursor, each from where the
// last left it, and the end of the text shows the place reached. DATA, FIG and TEI finish the text
// themselves.
class LocationFollower {
 public:
  LocationFollower(SgmlDoc* document, ElemNode* node, const char* text)
      : sourceDocument_(document), sourceNode_(node), reader_(text),
        cursor_(std::make_unique<TreeCursor>(document, node)) {}

  int Run();

 private:
  // Keywords are accepted too, so "ID tree" looks for an element whose ID is "tree".
  bool ReadWord(std::string* word) {
    LocToken token = reader_.Next();
    if (!token.IsWord()) return false;
    *word = std::move(token.text);
    return true;
  }
  bool Doc();
  bool Tree();
  // Data and Fig show their target, so their 1 or 0 is the result of Run; Doc and Tree merely say
  // whether reading can go on.
  int Data();
  int Fig();

  // Stays the document the link came from, even after a DOC term has moved the cursor elsewhere;
  // the host is given both.
  SgmlDoc* sourceDocument_;
  ElemNode* sourceNode_;
  LocationReader reader_;
  // The document a DOC term loaded, held while the cursor stands on it.
  CountedRef<SgmlDoc> loaded_;
  // Declared after loaded_, so it is destroyed before the document it may stand on is released.
  std::unique_ptr<TreeCursor> cursor_;
};

bool LocationFollower::Doc() {
  std::string name;
  if (!ReadWord(&name)) return false;
  // The name is looked up in the cursor's document, so a second DOC term uses the entities of the
  // document the first one loaded.
  ExtId* entity = ExternalNamed(cursor_->Document(), name);
  WebHost* host = CurrentWebHost();
  if (!entity || !host) return false;
  CountedRef<SgmlDoc> document = host->LoadDocument(entity);
  if (!document || !document->Root()) return false;
  // The cursor is replaced before loaded_: the old one may stand on the document loaded_ still
  // holds, which the assignment below can release.
  cursor_ = std::make_unique<TreeCursor>(document.Get(), nullptr);
  loaded_ = std::move(document);
  return true;
}

// In "(1 3)" the 1 stays on the current place, and the 3 goes down a level and moves on two
// places. An empty pair of parentheses is refused.
bool LocationFollower::Tree() {
  if (reader_.Next().kind != LocTok::kOpen) return false;
  bool firstNumber = true;
  for (;;) {
    LocToken token = reader_.Next();
    if (token.kind == LocTok::kClose) return !firstNumber;
    if (!token.IsWord()) return false;
    if (!firstNumber && !cursor_->MoveDown()) return false;
    // Number n takes n - 1 steps, as in ApplyTreeLoc; running out of places fails the term.
    for (int32_t n = StrToInt(token.text.c_str()); n > 1; --n) {
      if (!cursor_->MoveNext()) return false;
    }
    firstNumber = false;
  }
}

// Reads "(first count)" or "(first)": "(3 2)" shows the third and fourth words from the cursor's
// place. A missing count stays 0, which ApplyDataLoc treats as one word.
int LocationFollower::Data() {
  std::string first;
  std::string count = "0";
  if (reader_.Next().kind != LocTok::kOpen || !ReadWord(&first)) return 0;
  // Peeking leaves a closing parenthesis for the check that follows when there is no count.
  if (reader_.Peek().kind == LocTok::kWord) count = reader_.Next().text;
  if (reader_.Next().kind != LocTok::kClose) return 0;
  SgmlDoc* document = cursor_->Document();
  DocRange range(document, cursor_->OnGap() ? nullptr : cursor_->Current(), sourceDocument_,
                 sourceNode_);
  if (!ApplyDataLoc(StrToInt(first.c_str()), StrToInt(count.c_str()), range)) return 0;
  WebHost* host = CurrentWebHost();
  if (!host) return 0;
  host->ShowRange(sourceDocument_, sourceNode_, document, static_cast<int32_t>(range.start),
                  static_cast<int32_t>(range.end - range.start), 0);
  return 1;
}

int LocationFollower::Fig() {
  std::string name;
  std::string numbers[5];
  if (!ReadWord(&name)) return 0;
  // The four values for x, y, width and height and a fifth word follow the name without
  // parentheses; all five must be present, though the fifth is not used below.
  for (std::string& number : numbers) {
    if (!ReadWord(&number)) return 0;
  }
  ExtId* entity = ExternalNamed(cursor_->Document(), name);
  WebHost* host = CurrentWebHost();
  if (!entity || !host) return 0;
  // On the grid, as a hotspot element's rectangle is read: whatever the text says.
  constexpr int32_t kGrid = 2048;
  GraphicRegion region;
  region.x = std::clamp(StrToInt(numbers[0].c_str()), 0, kGrid - 1);
  region.y = std::clamp(StrToInt(numbers[1].c_str()), 0, kGrid - 1);
  // The sizes depend on the corner, so x and y must be set first. An x of 2000 leaves room for 48,
  // so a width of 100 becomes 48; as x is at most 2047, at least 1 always remains.
  region.w = std::min(std::max(StrToInt(numbers[2].c_str()), 1), kGrid - region.x);
  region.h = std::min(std::max(StrToInt(numbers[3].c_str()), 1), kGrid - region.y);
  return host->ShowGraphicLocation(nullptr, sourceDocument_, sourceNode_, entity, region) ? 1 : 0;
}

// "DOC manual ID s2" loads the entity manual, finds s2 in it and, at the end of the text, shows
// that element. Returns 0 as soon as a term fails, before anything is shown.
int LocationFollower::Run() {
  for (;;) {
    LocToken token = reader_.Next();
    switch (token.kind) {
      case LocTok::kEnd: {
        WebHost* host = CurrentWebHost();
        if (!host) return 0;
        int64_t start = 0, end = 0;
        cursor_->GetRange(start, end);
        host->ShowRange(sourceDocument_, sourceNode_, cursor_->Document(),
                        static_cast<int32_t>(start), static_cast<int32_t>(end - start), 0);
        return 1;
      }
      case LocTok::kDoc:
        if (!Doc()) return 0;
        break;
      case LocTok::kId: {
        std::string id;
        if (!ReadWord(&id)) return 0;
        // Searches the cursor's document, which after a DOC term is the loaded one.
        ElemNode* element = cursor_->Document()->FindById(id.c_str());
        if (!element) return 0;
        cursor_->SetNode(element);
        break;
      }
      case LocTok::kTree:
        if (!Tree()) return 0;
        break;
      case LocTok::kData:
        // Text behind a DATA or FIG term is not read.
        return Data();
      case LocTok::kFig:
        return Fig();
      case LocTok::kTei: {
        // The rest of the text is the pointer, evaluated on a copy from here.
        TreeCursor moved(*cursor_);
        // Evaluating on a copy keeps cursor_ at the starting element, which is passed along with
        // it. The keyword was taken by Next with no lookahead, so Rest begins right behind it.
        if (!EvalTeiPointer(moved, reader_.Rest(), cursor_->Current(), nullptr)) return 0;
        cursor_ = std::make_unique<TreeCursor>(moved);
        WebHost* host = CurrentWebHost();
        if (!host) return 0;
        int64_t start = 0, end = 0;
        cursor_->GetRange(start, end);
        host->ShowRange(sourceDocument_, sourceNode_, cursor_->Document(),
                        static_cast<int32_t>(start), static_cast<int32_t>(end - start), 0);
        return 1;
      }
      // A stray word or parenthesis, an unreadable token and BADREF all end here with nothing
      // shown.
      default:
        return 0;
    }
  }
}

}  // namespace

// Answers 1 when the target was shown and 0 when the text or one of its terms did not resolve. The
// follower lives for this one call.
int FollowLocationLadder(SgmlDoc* document, ElemNode* node, const char* location) {
  if (!document || !document->Root() || !location) return 0;
  return LocationFollower(document, node, location).Run();
}

}  // namespace vm
