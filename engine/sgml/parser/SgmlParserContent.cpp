// The instance's content: text output with its white-space rules, the content loop, markup in
// content, marked sections, references and declared CDATA/RCDATA text.
#include "sgml/parser/SgmlParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>

#include "core/Atom.h"
#include "core/CharTable.h"
#include "core/PagedText.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/TextMark.h"
#include "sgml/parser/DataRunStops.h"
#include "sgml/parser/SdataMap.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/SgmlHost.h"

namespace vm {

int SgmlParser::FoldCarriageReturn() {
  // Entered after a CR: CR LF and a lone CR both reach content as one LF.
  int next = ReadChar();
  if (next != '\n') PushBack(next);
  return '\n';
}

void SgmlParser::WriteByteAtLimit(int c) {
  if (textCapped_) return;
  // Marks and the compiled form keep 24-bit positions. No message names this limit, so message
  // 0 carries it in its text: a host that shows "Can't open document" then names the cause.
  if (textPos_ >= TextMark::kMaxPosition) {
    textCapped_ = true;
    ReportLimit("document text over 16 MB", true);
    return;
  }
  text_->PutChar(static_cast<uint8_t>(c));
  ++textPos_;
}

void SgmlParser::DropNuls() {
  // The 0 that ends an input is read once, with nothing left behind it.
  if (inputs_.empty() || (inputs_.back().pending.empty() && inputs_.back().stream->AtEnd())) return;
  if (droppedNuls_ == 0) {
    int64_t position = 0;
    ExtId* id = CurrentExtId(position);
    if (!id) position = OuterPosition();  // text given without a file
    std::optional<std::string> path = id ? id->GetPath() : std::nullopt;
    firstNulPlace_ = "byte " + std::to_string(position > 0 ? position - 1 : 0) +
                     (path ? " of " + *path : std::string());
  }
  droppedNuls_ += 1 + static_cast<int64_t>(SkipNulsInBlock());
}

void SgmlParser::ReportLimit(const char* what, bool approximatePlace) {
  std::string text = std::string(what) + ": ";
  if (docExtId_) {
    auto p = docExtId_->GetPath();
    text += p ? *p : docExtId_->Format();
  }
  approximatePlace_ = approximatePlace;
  Report(ParseMsg::kCantOpenDocument, text.c_str());
  approximatePlace_ = false;
}

void SgmlParser::FlushBlank() {
  if (!pendingBlank_) return;
  pendingBlank_ = false;
  WriteByte(' ');
}

void SgmlParser::ClearNoContent() {
  if (open_.empty()) return;
  ElemNode* node = open_.back().node;
  node->SetFlags(node->Flags() & ~kNodeNoContent);
}

void SgmlParser::PutChar(int c) {
  if (c == 0) return;
  if (!IsSgmlSeparator(static_cast<unsigned char>(c))) {
    ClearNoContent();
    FlushBlank();
    WriteByte(c);
    return;
  }
  pendingBlank_ = false;
  if (!CharData()) return;
  if (c == '\n') doc_->Marks().Append(new TextMark(TextMark::kLineEnd, textPos_));
  else if (c == '\t') doc_->Marks().Append(new TextMark(TextMark::kTab, textPos_));
  WriteByte(' ');
}

void SgmlParser::ParseContent() {
  const unsigned char* special = SgmlTables::ContentSpecial();
  size_t depth = open_.size();
  while (!stop_ && !open_.empty() && open_.size() >= depth) {
    bool net = open_.back().tagFlags & kTagNet;
    int c = ReadContentChar();
    if (c == 0) {
      if (atEnd_ || stop_) return;
      DropNuls();
      continue;
    }
    if (net && c == '/') {
      CloseElement();
      continue;
    }
    if (!special[c] && !IsSgmlSeparator(static_cast<unsigned char>(c)) &&
        !(c == ']' && msDepth_)) {
      // The hot path: a run of data bytes.
      ClearNoContent();
      FlushBlank();
      WriteByte(c);
      if (byteClasses_ && (byteClasses_[c] & kLeadByteClass)) ReadTrailByte();
      ReadDataRun(net);
      continue;
    }
    switch (c) {
      case '<': ParseMarkupInContent(false); break;
      case '&': ParseReference(); break;
      case '\n': ContentLineEnd(); break;
      case ']':
        if (ContentCloseBracket()) {
          sectionClosed_ = true;
          return;
        }
        break;
      default: ContentBlank(c); break;
    }
  }
}

void SgmlParser::ReadDataRun(bool net) {
  // The conditions of ParseContent's plain byte, settled for the run as a mode: neither the
  // section depth nor the null end tag changes inside one. The run is scanned in the input's
  // block and copied to the text at once; the byte that ends it stays in the block (or is pushed
  // back) for the content loop.
  const DataRunStops& stops = *dataRunStops_;
  int mode = DataRunStops::ModeOf(msDepth_ != 0, net);
  // Outside preserve mode, in an element with character data, one blank between two plain bytes
  // is written as it stands, as ContentBlank would write it: it need not end the run.
  bool blanksJoin = !preserve_ && CharData();
  for (;;) {
    if (stop_ || inputs_.empty() || !inputs_.back().pending.empty()) return;
    InStream& stream = *inputs_.back().stream;
    size_t count;
    const uint8_t* run = stream.BufferedRun(count);
    size_t n = stops.Scan(mode, run, count, blanksJoin);
    if (n > 0) {
      if (textCapped_ || textPos_ + static_cast<int64_t>(n) > TextMark::kMaxPosition) {
        // Near the text limit: byte by byte, so the limit stops the text at the right byte and
        // its message names the place in the file that byte came from.
        for (size_t i = 0; i < n; ++i) {
          stream.Consume(1);
          if (!stop_) WriteByte(run[i]);
        }
      } else {
        text_->PutRun(run, n);
        textPos_ += static_cast<int64_t>(n);
        stream.Consume(n);
      }
      if (byteClasses_ && !open_.empty()) {
        ElemNode* node = open_.back().node;
        if (!(node->Flags() & kNodeDoubleByte) && stops.HoldsDoubleByte(run, n)) {
          node->SetFlags(node->Flags() | kNodeDoubleByte);
        }
      }
      last_ = run[n - 1];
    }
    if (blanksJoin && n < count && !stop_ && JoinSeparatorsInBlock(stops, mode)) continue;
    if (n < count || stop_) return;
    // The block is used up: the next byte comes through ReadChar, which loads the next block.
    int c = ReadChar();
    if (stops.Ends(mode, static_cast<uint8_t>(c)) || stops.IsLeadByte(static_cast<uint8_t>(c)) || stop_) {
      PushBack(c);
      return;
    }
    WriteByte(c);
  }
}

void SgmlParser::ReadTrailByte() {
  int next = ReadChar();
  if (next == 0 || !(byteClasses_[next] & kTrailByteClass)) {
    PushBack(next);
    return;
  }
  WriteByte(next);
  if (!open_.empty()) {
    ElemNode* node = open_.back().node;
    node->SetFlags(node->Flags() | kNodeDoubleByte);
  }
}

bool SgmlParser::JoinSeparatorsInBlock(const DataRunStops& stops, int mode) {
  // Entered after a byte of data, outside preserve mode in an element with character data: white
  // space of any kind and length (line ends and indentation too) followed by more data reads as
  // one blank, as the content loop would write it. Only when all of it waits in the input's
  // block; NUL (an input's end) is left to the loop.
  InStream& stream = *inputs_.back().stream;
  size_t count;
  const uint8_t* run = stream.BufferedRun(count);
  size_t n = SeparatorRun(run, count);
  if (n == 0 || n == count || stops.Ends(mode, run[n])) return false;
  WriteByte(' ');
  stream.Consume(n);
  last_ = run[n - 1];
  return true;
}

void SgmlParser::ContentLineEnd() {
  int next = ReadContentChar();
  if (next == '<') {
    if (preserve_) PutChar('\n');
    ParseMarkupInContent(!preserve_);
    return;
  }
  if (next == ' ' && !preserve_) {
    // Indentation: the blank the line end would leave pending is the one the collapsed white
    // space writes, as the content loop would have it on its next turn.
    ContentBlank(next);
    return;
  }
  PushBack(next);
  if (preserve_) PutChar('\n');
  else if (CharData()) pendingBlank_ = true;
}

void SgmlParser::ContentBlank(int c) {
  if (preserve_) {
    if (c == '\t') PutChar(c);
    else WriteByte(1);
    return;
  }
  if (c != ' ') {
    // A tab (or another separator) only makes a blank pending, so that a line end before an
    // end tag can still drop it.
    if (CharData()) pendingBlank_ = true;
    return;
  }
  // Collapsed white space: the separators that follow go, one blank is written at once.
  int next;
  do {
    SkipSeparatorsInBlock();
    next = ReadContentChar();
  } while (next != 0 && IsSgmlSeparator(static_cast<unsigned char>(next)));
  pendingBlank_ = false;
  if (CharData()) WriteByte(' ');
  // Most often a tag follows: taken here, as the content loop would take it next.
  if (next == '<' && !stop_) {
    ParseMarkupInContent(false);
    return;
  }
  PushBack(next);
}

bool SgmlParser::ContentCloseBracket() {
  // Answers true at "]]>", the end of a marked section in content.
  int next = ReadContentChar();
  if (next != ']') {
    PushBack(next);
    PutChar(']');
    return false;
  }
  int after = ReadContentChar();
  if (after == '>') return true;
  // The second "]" may begin the end itself, as in "]]]>": it is read again.
  PushBack(after);
  PushBack(']');
  PutChar(']');
  return false;
}

void SgmlParser::ParseMarkupInContent(bool recordEnd) {
  int c = ReadContentChar();
  // A line end before a start tag or instruction counts as a blank; before an end tag or a
  // declaration it goes.
  if (recordEnd && CharData() && c != '/' && c != '!') pendingBlank_ = true;
  if (c == '!') {
    int next = ReadChar();
    if (next == '[') {
      ParseContentMarkedSection();
    } else {
      PushBack(next);
      SkipDeclInContent();
    }
  } else if (c == '/') {
    int next = ReadContentChar();
    PushBack(next);
    if (next == '>' || NameStart(next)) {
      // The line end before an end tag also drops a blank still pending from an earlier one.
      if (recordEnd) pendingBlank_ = false;
      ParseEndTag();
    } else {
      PutChar('<');
      PutChar('/');
    }
  } else if (c == '?') {
    FlushBlank();
    ReadPi(PiContext::kContent);
  } else if (c == '>') {
    if (!lastStarted_) {
      Report(ParseMsg::kEmptyOpenUnresolved, nullptr);
      return;
    }
    PushBack('>');
    ParseStartTag(lastStarted_);
  } else if (NameStart(c)) {
    PushBack(c);
    ParseStartTag(nullptr);
  } else {
    PushBack(c);
    PutChar('<');
  }
}

bool SgmlParser::NameStart(int c) const {
  // A tag's name starts with a letter (or, in XML, "_" and ":"): "<--" and "</1" are data.
  // ASCII letters by value: the engine never changes the C locale, and a call per tag shows.
  if (static_cast<unsigned>((c | 0x20) - 'a') < 26u) return true;
  return xml_ && (c == '_' || c == ':');
}

void SgmlParser::SkipDeclInContent() {
  // Up to the matching ">", counting nested "<" and ">", over quoted strings and comments.
  // Bytes that change nothing here are taken a block at a time: in a quoted string all but its
  // quote, in a comment all but "-", elsewhere all but quotes, brackets and "-" (prev is only
  // compared with "-", so any other byte stands for it as 0 would).
  static constexpr ByteSet kInDecl = MakeByteSet(std::string_view("\"'<>-\0", 6));
  static constexpr ByteSet kInDouble = MakeByteSet(std::string_view("\"\0", 2));
  static constexpr ByteSet kInSingle = MakeByteSet(std::string_view("'\0", 2));
  static constexpr ByteSet kInComment = MakeByteSet(std::string_view("-\0", 2));
  int nesting = 1;
  int quote = 0;
  for (int prev = 0;;) {
    if (SkipInBlock(quote == '"' ? kInDouble : quote ? kInSingle : kInDecl)) prev = 0;
    int c = ReadChar();
    if (stop_ || atEnd_ || c == 0) return;
    if (quote) {
      if (c == quote) quote = 0;
      prev = 0;
      continue;
    }
    if (c == '-' && prev == '-') {
      for (int p = 0;;) {
        if (SkipInBlock(kInComment)) p = 0;
        int d = ReadChar();
        if (stop_ || atEnd_ || d == 0) return;
        if (d == '-' && p == '-') break;
        p = (d == '-' && p != '-') ? '-' : 0;
      }
      prev = 0;
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    else if (c == '<') ++nesting;
    else if (c == '>' && --nesting == 0) return;
    prev = c;
  }
}

void SgmlParser::ParseContentMarkedSection() {
  Place start;
  start.file = CountedRef<ExtId>::Share(CurrentExtId(start.position));
  commentsOn_ = paramRefsOn_ = true;
  int status = kReservedInclude;
  for (;;) {
    int c = SkipSeparators();
    if (stop_) return;
    if (c == '[') break;
    PushBack(c);
    int code = ReadKeyword();
    if (stop_) return;
    if (!(ReservedNameFlags(code) & kReservedFlagStatus)) {
      commentsOn_ = paramRefsOn_ = false;
      Report(ParseMsg::kBadMarkedSectionSpec, name_.c_str());
      return;
    }
    status = code;
  }
  commentsOn_ = paramRefsOn_ = false;
  // Whether the document went on past the section's end: its "]]>" read, or (for a section of
  // text or an ignored one) the input not ended.
  bool closed = true;
  if (status == kReservedIgnore) {
    SkipIgnoredSection();
  } else if (status == kReservedCdata || status == kReservedRcdata) {
    ++preserve_;
    ReadTextUntil("]]>", status == kReservedRcdata);
    --preserve_;
  } else {
    // Each open section is a level of recursion: bounded as the prolog's sections are.
    if (msDepth_ >= kMaxSectionDepth) {
      ReportLimit(("marked sections nested more than " + std::to_string(kMaxSectionDepth) +
                   " deep").c_str());
      return;
    }
    ++msDepth_;
    sectionClosed_ = false;
    ParseContent();
    closed = sectionClosed_ || (!atEnd_ && !open_.empty());
    sectionClosed_ = false;
    --msDepth_;
  }
  if (status == kReservedIgnore || status == kReservedCdata || status == kReservedRcdata) closed = !atEnd_;
  // The document ended inside the section (its input, or its element): what it held is kept,
  // and the host hears of the innermost section left open, once, at its start.
  if (!closed && !stop_ && !sectionEndTold_) {
    sectionEndTold_ = true;
    placeOverride_ = &start;
    Report(ParseMsg::kSectionOpenAtEnd);
    placeOverride_ = nullptr;
  }
}

void SgmlParser::ReadTextUntil(const std::string& delimiter, bool references) {
  // Each delimiter byte matches exactly or through the name map, so "</s" ends "<S>". Outside
  // preserve mode a line end waits for the next byte: right before the delimiter it is dropped,
  // before anything else it makes a blank pending.
  bool lineEnd = false;
  for (;;) {
    if (!lineEnd) TakeTextRunInBlock(static_cast<unsigned char>(delimiter[0]), references);
    int c = ReadContentChar();
    if (stop_ || atEnd_) return;
    if (c == 0) {
      DropNuls();
      continue;
    }
    // The bytes of a delimiter that did not match.
    std::string read;
    if (c == static_cast<unsigned char>(delimiter[0])) {
      read.push_back(static_cast<char>(c));
      if (MatchDelimiterRest(delimiter, read)) return;
    }
    if (lineEnd) {
      lineEnd = false;
      if (CharData()) pendingBlank_ = true;
    }
    if (!read.empty()) {
      // Only the first byte is surely data: the delimiter may begin at one of the others, as in
      // "]]]>". They are read again after it (the byte that did not match is back already).
      for (size_t i = read.size(); i-- > 1;) PushBack(static_cast<unsigned char>(read[i]));
      PutChar(static_cast<unsigned char>(read[0]));
      continue;
    }
    if (references && c == '&') {
      ParseReference();
    } else if (c == '\n') {
      if (preserve_) PutChar('\n');
      else lineEnd = true;
    } else if (IsSgmlSeparator(static_cast<unsigned char>(c))) {
      if (preserve_) {
        if (c == ' ') WriteByte(1);
        else PutChar(c);
      } else if (CharData()) {
        pendingBlank_ = true;
      }
    } else {
      PutChar(c);
      // A double-byte character's trail byte is data, even a "]" that would begin "]]>".
      if (byteClasses_ && (byteClasses_[c] & kLeadByteClass)) ReadTrailByte();
    }
  }
}

void SgmlParser::TakeTextRunInBlock(int first, bool references) {
  // The bytes waiting in the input's block that ReadTextUntil would write one at a time as they
  // stand: none that may begin the delimiter, a reference, white space or an input's end. With
  // byte classes a character's two bytes go together, and a lead byte last in the block is left
  // for the byte-by-byte road, which reads its trail byte from the next block.
  if (stop_ || atEnd_ || inputs_.empty() || !inputs_.back().pending.empty()) return;
  InStream& stream = *inputs_.back().stream;
  size_t count;
  const uint8_t* run = stream.BufferedRun(count);
  const uint8_t* classes = byteClasses_;
  size_t n = 0;
  bool pairs = false;
  for (; n < count; ++n) {  // hot
    int c = run[n];
    if (classes && (classes[c] & kLeadByteClass)) {
      if (n + 1 == count) break;
      if (classes[run[n + 1]] & kTrailByteClass) {
        ++n;
        pairs = true;
      }
      continue;
    }
    if (c == 0 || c == first || (references && c == '&') || IsSgmlSeparator(static_cast<unsigned char>(c)))
      break;
  }
  // Near the text limit (a pending blank may come first) the reader goes byte by byte, so the
  // limit stops the text at the right byte.
  if (n == 0 || textCapped_ || textPos_ + static_cast<int64_t>(n) + 1 > TextMark::kMaxPosition)
    return;
  ClearNoContent();
  FlushBlank();
  text_->PutRun(run, n);
  textPos_ += static_cast<int64_t>(n);
  if (pairs && !open_.empty()) {
    ElemNode* node = open_.back().node;
    node->SetFlags(node->Flags() | kNodeDoubleByte);
  }
  stream.Consume(n);
  last_ = run[n - 1];
}

bool SgmlParser::MatchDelimiterRest(const std::string& delimiter, std::string& read) {
  // Entered with the delimiter's first byte in `read`; on a mismatch `read` holds the bytes that
  // matched and the one that did not is pushed back.
  int d = 0;
  while (read.size() < delimiter.size()) {
    d = ReadContentChar();
    unsigned char want = static_cast<unsigned char>(delimiter[read.size()]);
    if (d == want || (d && nameMap_[d] == want)) {
      read.push_back(static_cast<char>(d));
      continue;
    }
    PushBack(d);
    return false;
  }
  // An end tag's name must end here: "</sx" does not close S.
  if (delimiter.size() < 2 || delimiter[1] != '/') return true;
  d = ReadContentChar();
  PushBack(d);
  return d == 0 || !nameMap_[d];
}

void SgmlParser::ParseReference() {
  int c = ReadContentChar();
  if (c == '#') {
    ParseCharReference();
    return;
  }
  if (c == 0 || !IsNameChar(static_cast<unsigned char>(c))) {
    PushBack(c);
    PutChar('&');
    return;
  }
  std::string name(1, static_cast<char>(c));
  for (;;) {
    TakeRefNameInBlock(name);
    int d = ReadContentChar();
    if (d != 0 && IsNameChar(static_cast<unsigned char>(d))) {
      if (name.size() >= kMaxName) {
        Report(ParseMsg::kBadToken, nullptr);
        return;
      }
      name.push_back(static_cast<char>(d));
      continue;
    }
    if (d != ';' && d != '\n') PushBack(d);
    break;
  }
  Entity* entity = doc_->FindEntity(name.c_str());
  if (!entity) {
    Report(ParseMsg::kUndefinedEntity, name.c_str());
    PutChar('&');
    for (char w : name) PutChar(static_cast<unsigned char>(w));
    PutChar(';');
    return;
  }
  PutEntityText(entity, name);
}

void SgmlParser::TakeRefNameInBlock(std::string& name) {
  // The name characters waiting in the input's block, up to the name limit, at once: the byte
  // after them (or the one past the limit) goes through the reader.
  if (stop_ || inputs_.empty() || !inputs_.back().pending.empty()) return;
  InStream& stream = *inputs_.back().stream;
  size_t count;
  const uint8_t* run = stream.BufferedRun(count);
  size_t room = kMaxName - std::min(name.size(), kMaxName);
  if (count > room) count = room;
  size_t n = 0;
  while (n < count && run[n] != 0 && IsNameChar(run[n])) ++n;  // hot
  if (n == 0) return;
  name.append(reinterpret_cast<const char*>(run), n);
  stream.Consume(n);
  last_ = run[n - 1];
}

void SgmlParser::PutEntityText(Entity* entity, const std::string& name) {
  const char* text = entity->GetText();
  if (text && entity->GetType() == kReservedCdata) {
    for (const char* p = text; *p; ++p) PutChar(static_cast<unsigned char>(*p));
    return;
  }
  if (text && entity->GetType() == kReservedSdata) {
    PutSdataRef(text);
    return;
  }
  if (!text && entity->GetNotation()) {
    DataEntityNode(entity);
    return;
  }
  // Each opening counts, so references that fan out and write nothing still end.
  if (++entityOpenings_ > kMaxEntityOpenings) {
    Report(ParseMsg::kRecursiveEntity, name.c_str());
    return;
  }
  // The entity's content is read in place: the content loop reads on through its text, and its
  // end reaches the loop as one 0 byte.
  OpenEntity(entity);
}

void SgmlParser::PutSdataRef(const char* text) {
  // The map is asked once per text and parse; the answer is cached either way.
  auto found = sdataAnswers_.find(text);
  if (found == sdataAnswers_.end()) {
    SgmlHost* host = CurrentSgmlHost();
    NullSdataMap* map = host ? host->ActiveSdataMap() : nullptr;
    std::unique_ptr<SdataReplacement> answer = map ? map->Lookup(text) : nullptr;
    if (!answer || !answer->text) Report(ParseMsg::kCantResolveSdata, text);
    found = sdataAnswers_.emplace(text, std::move(answer)).first;
  }
  const SdataReplacement* entry = found->second.get();
  if (!entry || !entry->text) {
    for (const char* p = text; *p; ++p) PutChar(static_cast<unsigned char>(*p));
    return;
  }
  int64_t start = textPos_;
  for (char ch : *entry->text) PutChar(static_cast<unsigned char>(ch));
  if (entry->font && textPos_ > start)
    doc_->Marks().Append(new SdataMarkRecord(start, textPos_, const_cast<FontDesc*>(entry->font)));
}

void SgmlParser::PutDataEntityRef(Entity* entity) {
  Notation* notation = entity->GetNotation();
  if (!notation) {
    Report(ParseMsg::kExpectedNotationEntity, entity->GetName());
    return;
  }
  ClearNoContent();
  FlushBlank();
  doc_->Marks().Append(new EntityRefMark(textPos_, notation, entity));
  WriteByte(' ');
}

void SgmlParser::ParseCharReference() {
  int c = ReadContentChar();
  if (c == 0 || !IsNameChar(static_cast<unsigned char>(c))) {
    PushBack(c);
    PutChar('&');
    PutChar('#');
    return;
  }
  std::string name(1, static_cast<char>(c));
  for (;;) {
    int d = ReadContentChar();
    if (d != 0 && IsNameChar(static_cast<unsigned char>(d)) && name.size() < 64) {
      name.push_back(static_cast<char>(d));
      continue;
    }
    if (d != ';' && d != '\n') PushBack(d);
    break;
  }
  long value = -1;
  bool hex = (name[0] == 'x' || name[0] == 'X') && name.size() > 1;
  size_t from = hex ? 1 : 0;
  if (hex || std::isdigit(static_cast<unsigned char>(name[0]))) {
    value = 0;
    for (size_t i = from; i < name.size() && value >= 0; ++i) {
      int ch = static_cast<unsigned char>(name[i]);
      int digit = std::isdigit(ch) ? ch - '0' : (hex && std::isxdigit(ch) ? (std::toupper(ch) - 'A' + 10) : -1);
      if (digit < 0) value = -1;
      else value = value * (hex ? 16 : 10) + digit;
      if (value > 255) value = 256;  // a cap: larger values are refused below
    }
  }
  if (value >= 0 && value <= 255) {
    PutChar(static_cast<int>(value));
    return;
  }
  std::string upper;
  for (char ch : name) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
  if (upper == "RE") return;
  if (upper == "RS") PutChar('\n');
  else if (upper == "SPACE") PutChar(' ');
  else if (upper == "TAB") PutChar('\t');
  else {
    Report(ParseMsg::kUnallowedCharRef, name.c_str());
    if (value > 255) {
      // A reference beyond one byte stays as written.
      for (char w : "&#" + name + ";") PutChar(static_cast<unsigned char>(w));
    }
  }
}

}  // namespace vm
