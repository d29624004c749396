// The parser's entity stack, character input, and the scanners of names, keywords and literals.
#include "sgml/parser/SgmlParser.h"

#include <cctype>
#include <cstring>

#include "core/Atom.h"
#include "core/CharTable.h"
#include "core/EngineGlobals.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/Entity.h"
#include "sgml/model/NameList.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/parser/SdataMap.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/MemInStream.h"
#include "sgml/resources/SgmlHost.h"
#include "sgml/resources/StorageName.h"

namespace vm {

namespace {
constexpr int kMaxCharRefDigits = 8;  // enough to tell 255 from anything larger

// The hash of a name for the parser's own indexes (FNV-1a and a finishing mix, so the low bits
// depend on every byte), taken a byte at a time while a name is read.
constexpr uint64_t kNameHashStart = 0xcbf29ce484222325ull;
inline uint64_t NameHashStep(uint64_t h, unsigned char byte) { return (h ^ byte) * 0x100000001b3ull; }
inline uint64_t NameHashFinish(uint64_t h) {
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ull;
  return h ^ (h >> 32);
}
uint64_t NameHash(const std::string& name) {
  uint64_t h = kNameHashStart;
  for (char c : name) h = NameHashStep(h, static_cast<unsigned char>(c));
  return NameHashFinish(h);
}
}  // namespace

void SgmlParser::PushInput(std::unique_ptr<InStream> input, const Entity* entity) {
  // An internal entity's input is known by its entity, any other by its identifier: the keys
  // the recursion check looks for.
  const void* key = input->Entity();
  if (entity && !key) key = entity;
  if (key) ++openCounts_[key];
  inputs_.push_back({std::move(input), entity, {}, false, key});
  last_ = -1;
}

bool SgmlParser::IsOpen(const void* key) const {
  auto found = openCounts_.find(key);
  return found != openCounts_.end() && found->second > 0;
}

int SgmlParser::OpenEntity(Entity* entity) {
  if (const char* text = entity->GetText()) {
    if (IsOpen(entity)) {
      Report(ParseMsg::kRecursiveEntity, entity->GetName());
      return 0;
    }
    size_t length = std::strlen(text);
    std::unique_ptr<MemInStream> stream;
    if (spareStreams_.empty()) {
      stream = std::make_unique<MemInStream>(text, length);
    } else {
      stream = std::move(spareStreams_.back());
      spareStreams_.pop_back();
      stream->Reset(text, length);
    }
    PushInput(std::move(stream), entity);
    inputs_.back().spare = true;
    return 1;
  }
  ExtId* id = entity->GetExtId();
  if (!id) {
    Report(ParseMsg::kUndefinedEntity, entity->GetName());
    return 0;
  }
  if (IsOpen(id)) {
    Report(ParseMsg::kRecursiveEntity, entity->GetName());
    return 0;
  }
  std::unique_ptr<InStream> stream = id->OpenRead();
  if (!stream || !stream->IsOpen()) {
    const char* what = id->GetPublicId();
    if (!what) what = id->GetSystemId();
    if (!what) what = entity->GetName();
    Report(ParseMsg::kCantResolveEntity, what);
    return 0;
  }
  PushInput(std::move(stream), entity);
  return 1;
}

void SgmlParser::CloseEntity() {
  if (inputs_.empty()) return;
  ExtId* id = inputs_.back().stream->Entity();
  if (id && id->GetPublicId() && entityRc_) {
    if (const char* verbatim = entityRc_->FindVerbatim(id->GetPublicId())) SetVerbatim(verbatim);
  }
  if (const void* key = inputs_.back().key) --openCounts_.find(key)->second;
  if (inputs_.back().spare) {
    spareStreams_.emplace_back(static_cast<MemInStream*>(inputs_.back().stream.release()));
  }
  inputs_.pop_back();
}

void SgmlParser::CloseAllInputs() {
  while (!inputs_.empty()) CloseEntity();
}

void SgmlParser::PushBackSlow(int c) {
  if (inputs_.empty()) return;
  Input& input = inputs_.back();
  // The end of an input is one 0 byte that is never read again.
  if (c == 0 && input.pending.empty() && input.stream->AtEnd()) return;
  input.pending.push_back(static_cast<char>(c));
}

int SgmlParser::ReadCharSlow() {
  if (stop_) return 0;
  bool exhausted = inputs_.empty() ||
                   (inputs_.back().pending.empty() && inputs_.back().stream->AtEnd());
  if (last_ == 0 && exhausted) {
    if (atEnd_) return 0;
    CloseEntity();
    if (inputs_.empty()) {
      atEnd_ = true;
      if (!endAllowed_) Report(ParseMsg::kUnexpectedEof, nullptr);
      return last_ = 0;
    }
  } else if (inputs_.empty()) {
    return last_ = 0;
  }
  Input& input = inputs_.back();
  if (!input.pending.empty()) {
    last_ = static_cast<unsigned char>(input.pending.back());
    input.pending.pop_back();
    return last_;
  }
  return last_ = input.stream->GetByte();
}

int SgmlParser::ReadDeclSpecial(int c) {
  // Entered with a declaration special byte that ReadChar just gave; a comment or a parameter
  // entity reference is taken in and the loop goes on with the byte after it.
  const unsigned char* classes = SgmlTables::Classes();
  for (;; c = ReadChar()) {
    if (classes[c] != kSgmlClassDeclSpecial || stop_) return c;
    if (c == '\r') {
      int next = ReadChar();
      if (next != '\n') PushBack(next);
      return '\n';
    }
    if (c == '-') {
      if (!commentsOn_) return c;
      int next = ReadChar();
      if (next != '-') {
        PushBack(next);
        return c;
      }
      // A comment: skip to the next "--".
      for (int prev = 0;;) {
        int d = ReadChar();
        if (stop_ || atEnd_) return 0;
        if (d == '-' && prev == '-') break;
        prev = (d == '-' && prev != '-') ? '-' : 0;
      }
      continue;
    }
    // '%'
    if (!paramRefsOn_) return c;
    int next = ReadChar();
    if (!IsNameChar(static_cast<unsigned char>(next))) {
      PushBack(next);
      return c;
    }
    std::string name(1, static_cast<char>(next));
    for (;;) {
      int d = ReadChar();
      if (IsNameChar(static_cast<unsigned char>(d))) {
        if (name.size() >= kMaxName) {
          Report(ParseMsg::kBadToken, nullptr);
          return 0;
        }
        name.push_back(static_cast<char>(d));
        continue;
      }
      if (d != ';') PushBack(d);
      break;
    }
    if (Entity* entity = dtd_->FindEntity(name.c_str())) OpenEntity(entity);
    else Report(ParseMsg::kUndefinedEntity, name.c_str());
  }
}

void SgmlParser::SkipSeparatorsInBlock() {
  // For a caller about to skip every separator (the collapsed white space of content, often a
  // long indentation): those other than NUL read the same through ReadChar and ReadContentChar
  // (a CR folds to another separator), so the ones waiting in the input's block are taken at
  // once. NUL stays for the caller, which may see the input's end. Tags, whose separators are
  // mostly one blank, gain nothing from it.
  if (inputs_.empty() || !inputs_.back().pending.empty()) return;
  InStream& stream = *inputs_.back().stream;
  size_t count;
  const uint8_t* run = stream.BufferedRun(count);
  size_t n = SeparatorRun(run, count);
  if (n == 0) return;
  stream.Consume(n);
  last_ = run[n - 1];
}

size_t SgmlParser::SkipInBlock(const ByteSet& stops) {
  if (stop_ || atEnd_ || inputs_.empty() || !inputs_.back().pending.empty()) return 0;
  InStream& stream = *inputs_.back().stream;
  size_t count;
  const uint8_t* run = stream.BufferedRun(count);
  size_t n = 0;
  if (const uint8_t* classes = byteClasses_) {
    while (n < count && !stops[run[n]]) {
      if (classes[run[n]] & kLeadByteClass) {
        if (n + 1 == count) break;
        if (classes[run[n + 1]] & kTrailByteClass) ++n;
      }
      ++n;
    }
  } else {
    while (n < count && !stops[run[n]]) ++n;  // hot
  }
  if (n == 0) return 0;
  stream.Consume(n);
  last_ = run[n - 1];
  return n;
}

size_t SgmlParser::SkipNulsInBlock() {
  // 0 bytes in an entity are read and dropped; a long run of them (a file of nothing else) is
  // taken a block at a time. The last one counts as read, as ReadChar would leave it.
  if (inputs_.empty() || !inputs_.back().pending.empty()) return 0;
  InStream& stream = *inputs_.back().stream;
  size_t count;
  const uint8_t* run = stream.BufferedRun(count);
  size_t n = 0;
  while (n < count && run[n] == 0) ++n;  // hot
  if (n == 0) return 0;
  stream.Consume(n);
  last_ = 0;
  return n;
}

int SgmlParser::SkipSeparatorsSlow() {
  const unsigned char* separators = SgmlTables::Separators();
  int c;
  do {
    c = ReadDeclChar();
    if (c == 0 && !atEnd_ && !stop_) SkipNulsInBlock();
  } while (separators[c] && !atEnd_ && !stop_);
  return c;
}

int SgmlParser::PeekNonSeparator() {
  // Separators and the byte after them in the input's block: the separators are taken and the
  // byte stays. A NUL or a declaration special (which may open something) takes the reader's way.
  if (!stop_ && !inputs_.empty() && inputs_.back().pending.empty()) {
    InStream& stream = *inputs_.back().stream;
    size_t count;
    const uint8_t* run = stream.BufferedRun(count);
    size_t n = SeparatorRun(run, count);
    if (n < count && run[n] != 0 && !SgmlTables::Separators()[run[n]] &&
        SgmlTables::Classes()[run[n]] != kSgmlClassDeclSpecial) {
      stream.Consume(n);
      return last_ = run[n];
    }
  }
  int c = SkipSeparators();
  PushBack(c);
  return c;
}

bool SgmlParser::ReadNameInBlock(std::string& out, const unsigned char* map, uint64_t* hash) {
  // The common case at once: the separators, the name and the byte after it all wait in the
  // input's block, and none of them needs ReadDeclChar (CR folds, "%" and, where comments count,
  // "-" may open something; NUL may end the input). Anything else is left to the byte-by-byte
  // reader, with nothing taken.
  if (stop_ || atEnd_ || inputs_.empty() || !inputs_.back().pending.empty()) return false;
  InStream& stream = *inputs_.back().stream;
  size_t count;
  const uint8_t* run = stream.BufferedRun(count);
  const unsigned char* separators = SgmlTables::Separators();
  const unsigned char* classes = SgmlTables::Classes();
  size_t n = 0;
  while (n < count && separators[run[n]] && run[n] != 0 && classes[run[n]] != kSgmlClassDeclSpecial) ++n;  // hot
  size_t start = n;
  size_t limit = count - start > kMaxName ? start + kMaxName : count;
  // "-" is the only name character that is a declaration special.
  int dash = commentsOn_ ? '-' : -1;
  while (n < limit && map[run[n]] && run[n] != dash) ++n;  // hot
  if (n == count) return false;
  int after = run[n];
  if (map[after] || classes[after] == kSgmlClassDeclSpecial) return false;
  if (n == start && separators[after]) return false;
  out.resize(n - start);
  char* name = out.data();
  if (hash) {
    uint64_t h = kNameHashStart;
    for (size_t i = start; i < n; ++i) {
      unsigned char mapped = map[run[i]];
      *name++ = static_cast<char>(mapped);
      h = NameHashStep(h, mapped);
    }
    *hash = NameHashFinish(h);
  } else {
    for (size_t i = start; i < n; ++i) *name++ = static_cast<char>(map[run[i]]);
  }
  // The byte after the name counts as read and put back, as the reader leaves it.
  stream.Consume(n);
  last_ = after;
  return true;
}

bool SgmlParser::ReadNameInto(std::string& out, const unsigned char* map, bool rawNames,
                              uint64_t* hash) {
  // Leading separators are skipped, so every caller may stand before them.
  if (!rawNames && ReadNameInBlock(out, map, hash)) return true;
  out.clear();
  for (int c = SkipSeparators();; c = ReadDeclChar()) {
    unsigned char mapped = rawNames ? (IsNameChar(static_cast<unsigned char>(c)) ? c : 0)
                                    : map[c];
    if (!mapped || stop_) {
      PushBack(c);
      if (hash) *hash = NameHash(out);
      return !stop_;
    }
    if (out.size() >= kMaxName) {
      Report(ParseMsg::kBadToken, nullptr);
      return false;
    }
    out.push_back(static_cast<char>(mapped));
    if (!rawNames) TakeNameRestInBlock(out, map);
  }
}

void SgmlParser::TakeNameRestInBlock(std::string& out, const unsigned char* map) {
  // The name's bytes waiting in the input's block are mapped in place. A declaration special
  // ("-" may open a comment) stops the run and goes through ReadDeclChar, as does the byte at
  // the name limit, which reports it.
  if (inputs_.empty() || !inputs_.back().pending.empty()) return;
  InStream& stream = *inputs_.back().stream;
  size_t count;
  const uint8_t* run = stream.BufferedRun(count);
  size_t room = kMaxName - out.size();
  if (count > room) count = room;
  const unsigned char* classes = SgmlTables::Classes();
  size_t n = 0;
  while (n < count && map[run[n]] && classes[run[n]] != kSgmlClassDeclSpecial) ++n;  // hot
  if (n == 0) return;
  size_t at = out.size();
  out.resize(at + n);
  for (size_t i = 0; i < n; ++i) out[at + i] = static_cast<char>(map[run[i]]);
  stream.Consume(n);
  last_ = run[n - 1];
}

bool SgmlParser::ReadName() { return ReadNameInto(name_, nameMap_, false); }

bool SgmlParser::ReadHashedName(uint64_t& hash) { return ReadNameInto(name_, nameMap_, false, &hash); }

bool SgmlParser::ReadRawName() { return ReadNameInto(name_, nullptr, true); }

int SgmlParser::ReadKeyword() {
  if (!ReadNameInto(name_, SgmlTables::UpperNameMap(), false)) return 0;
  if (name_.empty()) {
    Report(ParseMsg::kBadToken, nullptr);
    return 0;
  }
  return ReservedNameCode(name_);
}

CountedRef<Atom> SgmlParser::InternName() const {
  return Atom::Intern(EngineNameTable(), name_.data(), name_.size());
}

void SgmlParser::PutLiteral(int c, size_t limit) {
  if (c == 0) return;  // dropped without a word, as 0 bytes are everywhere
  if (literal_.size() < limit) literal_.push_back(static_cast<char>(c));
  else literalCut_ = true;
}

void SgmlParser::ExpandCharReference(size_t limit) {
  // Entered after "&#". A value above 255 (or too many digits) keeps the reference as written.
  std::string written = "&#";
  int c = ReadDeclChar();
  bool hex = false;
  if (c == 'x' || c == 'X') {
    int next = ReadDeclChar();
    if (std::isxdigit(next)) {
      hex = true;
      written.push_back(static_cast<char>(c));
      c = next;
    } else {
      PushBack(next);
    }
  }
  long value = 0;
  int digits = 0;
  bool overflow = false;
  while (hex ? std::isxdigit(c) : std::isdigit(c)) {
    written.push_back(static_cast<char>(c));
    int digit = std::isdigit(c) ? c - '0' : (std::toupper(c) - 'A' + 10);
    if (++digits > kMaxCharRefDigits) overflow = true;
    else value = value * (hex ? 16 : 10) + digit;
    c = ReadDeclChar();
  }
  if (digits == 0) {
    // "&#" and a lone "x" stay; a ";" right after is dropped.
    if (written.size() == 2 && c == 'x') written.push_back('x');
    else if (c != ';') PushBack(c);
    for (char w : written) PutLiteral(static_cast<unsigned char>(w), limit);
    return;
  }
  if (overflow || value > 255) {
    if (c == ';') written.push_back(';');
    else PushBack(c);
    for (char w : written) PutLiteral(static_cast<unsigned char>(w), limit);
    return;
  }
  if (c != ';') PushBack(c);
  if (literal_.size() < limit) literal_.push_back(static_cast<char>(value));
  else literalCut_ = true;
}

void SgmlParser::ExpandReference(size_t limit) {
  // Entered after "&".
  int c = ReadDeclChar();
  if (c == '#') {
    ExpandCharReference(limit);
    return;
  }
  if (!IsNameChar(static_cast<unsigned char>(c))) {
    PushBack(c);
    PutLiteral('&', limit);
    return;
  }
  PushBack(c);
  if (!ReadRawName()) return;
  std::string name = name_;
  int after = ReadDeclChar();
  if (after != ';') PushBack(after);
  Entity* entity = doc_->FindEntity(name.c_str());
  const char* text = entity ? entity->GetText() : nullptr;
  if (text && entity->GetType() == kReservedSdata) {
    // The map is asked once per text and parse; without a replacement the characters stay.
    auto cached = sdataCache_.find(text);
    if (cached == sdataCache_.end()) {
      SgmlHost* host = CurrentSgmlHost();
      NullSdataMap* map = host ? host->ActiveSdataMap() : nullptr;
      std::unique_ptr<SdataReplacement> found = map ? map->Lookup(text) : nullptr;
      std::optional<std::string> replacement;
      if (found && found->text) replacement = *found->text;
      else Report(ParseMsg::kCantResolveSdata, text);
      cached = sdataCache_.emplace(text, std::move(replacement)).first;
    }
    text = cached->second ? cached->second->c_str() : nullptr;
  }
  if (!text) {
    PutLiteral('&', limit);
    for (char w : name) PutLiteral(static_cast<unsigned char>(w), limit);
    return;
  }
  for (const char* p = text; *p; ++p) PutLiteral(static_cast<unsigned char>(*p), limit);
}

void SgmlParser::TakeLiteralRunInBlock(int quote, size_t limit) {
  // The literal's plain bytes waiting in the input's block, copied at once. The quote, "&", NUL
  // and the declaration specials that still act here (CR, and "%" where parameter references
  // open) stop the run and go through ReadDeclChar; "-" opens no comment inside a literal.
  if (stop_ || atEnd_ || inputs_.empty() || !inputs_.back().pending.empty()) return;
  InStream& stream = *inputs_.back().stream;
  size_t count;
  const uint8_t* run = stream.BufferedRun(count);
  int percent = paramRefsOn_ ? '%' : -1;
  int dash = commentsOn_ ? '-' : -1;
  size_t n = 0;
  for (; n < count; ++n) {  // hot
    int c = run[n];
    if (c == quote || c == '&' || c == 0 || c == '\r' || c == percent || c == dash) break;
  }
  if (n == 0) return;
  size_t room = literal_.size() < limit ? limit - literal_.size() : 0;
  literal_.append(reinterpret_cast<const char*>(run), n < room ? n : room);
  if (n > room) literalCut_ = true;
  stream.Consume(n);
  last_ = run[n - 1];
}

void SgmlParser::ReadLiteral(int quote, bool expand) {
  // The closing quote counts only in the entity that opened the literal, so a quote inside a
  // parameter entity's text is data.
  literal_.clear();
  literalCut_ = false;
  size_t depth = inputs_.size();
  size_t limit = expand ? kExpandedLiteralMax : kPlainLiteralMax;
  commentsOn_ = false;
  for (;;) {
    if (inputs_.size() == depth) TakeLiteralRunInBlock(quote, limit);
    int c = ReadDeclChar();
    if (stop_ || atEnd_) break;
    if (c == quote && inputs_.size() == depth) break;
    if (expand && c == '&') ExpandReference(limit);
    else PutLiteral(c, limit);
  }
  commentsOn_ = true;
  // The limits stay, but a value that lost its end says so, once.
  if (literalCut_) Report(ParseMsg::kLiteralCut, std::to_string(limit).c_str());
}

bool SgmlParser::ReadExtIdLits(int keyword, std::string& systemId, std::string& publicId) {
  systemId.clear();
  publicId.clear();
  // An identifier cut to its first bytes could name another file: it is kept cut for messages,
  // and the caller makes it resolve to nothing.
  bool whole = true;
  auto readId = [this, &whole](int quote, std::string& out) {
    ReadLiteral(quote, false);
    if (literal_.size() > kIdLiteralMax || literalCut_) whole = false;
    out = literal_.substr(0, kIdLiteralMax);
  };
  if (keyword == kReservedPublic) {
    int c = SkipSeparators();
    if (SgmlClassOf(static_cast<unsigned char>(c)) != kSgmlClassLiteral) {
      Report(ParseMsg::kBadPublicId, nullptr);
      return whole;
    }
    readId(c, publicId);
  }
  int c = SkipSeparators();
  if (SgmlClassOf(static_cast<unsigned char>(c)) == kSgmlClassLiteral) readId(c, systemId);
  else PushBack(c);
  return whole;
}

std::unique_ptr<NameList> SgmlParser::ReadNameGroup() {
  int c = SkipSeparators();
  if (c != '(') {
    PushBack(c);
    return nullptr;
  }
  auto group = std::make_unique<NameList>();
  for (;;) {
    PushBack(SkipSeparators());
    if (!ReadName()) return nullptr;
    if (!name_.empty()) group->Append(new NameListItem(name_));
    c = SkipSeparators();
    if (SgmlClassOf(static_cast<unsigned char>(c)) == kSgmlClassConnector) continue;
    if (c != ')') {
      Report(ParseMsg::kExpectedCloseParen, nullptr);
      return nullptr;
    }
    return group;
  }
}

std::unique_ptr<NameList> SgmlParser::ReadNameOrGroup() {
  int c = PeekNonSeparator();
  if (c == '(') return ReadNameGroup();
  if (!ReadName()) return nullptr;
  auto list = std::make_unique<NameList>();
  if (!name_.empty()) list->Append(new NameListItem(name_));
  return list;
}

void SgmlParser::NormalizeList(std::string& text) {
  std::string out;
  bool pendingBlank = false;
  for (char ch : text) {
    if (IsSgmlSeparator(static_cast<unsigned char>(ch))) {
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out.push_back(' ');
    pendingBlank = false;
    out.push_back(ch);
  }
  if (pendingBlank) out.push_back(' ');
  text = std::move(out);
}

ExtId* SgmlParser::CurrentExtId(int64_t& position) const {
  const Place* webPlace = placeOverride_;
  // A document a DOCWEB instruction asked for, that failed before any input opened, is placed
  // at the instruction.
  if (!webPlace && inputs_.empty() && outerParse_) webPlace = outerParse_->placeOverride_;
  if (webPlace && webPlace->file) {
    position = webPlace->position;
    return webPlace->file.Get();
  }
  for (auto it = inputs_.rbegin(); it != inputs_.rend(); ++it) {
    if (ExtId* id = it->stream->Entity()) {
      position = it->stream->Tell() - static_cast<int64_t>(it->pending.size());
      return id;
    }
  }
  position = 0;
  return nullptr;
}

ExtId* SgmlParser::TopExtId() const {
  return inputs_.empty() ? nullptr : inputs_.back().stream->Entity();
}

int64_t SgmlParser::OuterPosition() const {
  if (inputs_.empty()) return 0;
  const Input& outer = inputs_.front();
  return outer.stream->Tell() - static_cast<int64_t>(outer.pending.size());
}

Atom* SgmlParser::BaseDirectory() const {
  for (auto it = inputs_.rbegin(); it != inputs_.rend(); ++it) {
    ExtId* id = it->stream->Entity();
    if (id && id->Storage()) return id->Storage()->Directory();
  }
  return nullptr;
}

}  // namespace vm
