// The compiler of the SDATA font map.
#include "sgml/parser/SdataMapCompiler.h"

#include <algorithm>
#include <array>

#include "core/CharTable.h"
#include "core/CoreContext.h"
#include "core/KeywordTable.h"
#include "sgml/resources/InStream.h"

namespace vm {
namespace {

// Reads the statements of a font map and lays them out as the bytes of the compiled file. Next()
// turns input into tokens and leaves their characters in text_, so a statement reader must copy
// text_ before asking for the next token. Each statement reader returns the first token it did not
// use, and Read() goes on from that one. Fonts are numbered in the order they are defined and
// looked up by name while SDATA statements are read, so a FONTSPEC must come before the FDATA that
// names it. Build() is meant to follow Read() and changes nothing.
constexpr int kMsgUnknownFont = 20;
constexpr int kMsgDuplicate = 21;
constexpr int kMsgError = 22;

// In capitals, because ReadWord() raises a word before looking it up.
constexpr KeywordDef kKeywords[] = {
    {"NOTATION", SdataMapCompiler::kNotation}, {"FONTSPEC", SdataMapCompiler::kFontSpec},
    {"PUBLIC", SdataMapCompiler::kPublic},     {"SYSTEM", SdataMapCompiler::kSystem},
    {"SDATA", SdataMapCompiler::kSdata},       {"NDATA", SdataMapCompiler::kNdata},
    {"FDATA", SdataMapCompiler::kFdata},
};

const KeywordTable& Keywords() {
  static const KeywordTable table(32, kKeywords);
  return table;
}

bool IsSeparator(int c) { return c == '\t' || c == '\n' || c == '\r' || c == 26 || c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (CharToUpper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(upper[i]))
      return false;
  }
  return true;
}

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(CharToUpper(static_cast<unsigned char>(c)));
  return upper;
}

// The leading decimal digits; a value past the cap reads as the cap.
uint32_t LeadingNumber(std::string_view text, uint32_t cap) {
  uint32_t value = 0;
  for (size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
    // Capping at every digit keeps the arithmetic from overflowing: with a cap of 100000 the
    // largest value before the cut is 1000009.
    value = std::min(cap, value * 10 + static_cast<uint32_t>(text[i] - '0'));
  }
  return value;
}

// The 0 is the only end mark, so the text must not hold one; NextByte() ends the input at a 0 and
// DecodeSdataCharRefs() never produces one.
void AppendText(std::vector<uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

}  // namespace

// Makes a single pass and does not look at its own output again: "&#65;B" gives "AB", while
// "&#38;#65;" gives "&#65;", which stays.
std::string DecodeSdataCharRefs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&' || i + 2 >= text.size() || text[i + 1] != '#' || !IsDigit(text[i + 2])) {
      out.push_back(text[i++]);
      continue;
    }
    size_t end = i + 2;
    uint32_t value = 0;
    // 256 stands for every value too large for a byte, so a long run of digits cannot wrap round
    // into the valid range.
    for (; end < text.size() && IsDigit(text[end]); ++end)
      value = std::min<uint32_t>(256, value * 10 + static_cast<uint32_t>(text[end] - '0'));
    if (end < text.size() && text[end] == ';') ++end;
    // A 0 byte would end the text in the compiled file; a value past a byte has no byte.
    if (value >= 1 && value <= 255)
      out.push_back(static_cast<char>(value));
    else
      out.append(text.substr(i, end - i));
    i = end;
  }
  return out;
}

// For "Serif//SIZE 12//WEIGHT BOLD" the family is the first 5 characters, and the segments start
// at 7 and 16. A text without "//" is all family.
void FontSpec::ParseSpec(std::string_view spec) {
  size_t at = 2;
  if (!spec.starts_with("//")) {
    size_t end = spec.find("//");
    family_ = std::string(spec.substr(0, end));
    if (end == std::string_view::npos) return;
    at = end + 2;
  }
  for (;;) {
    size_t end = spec.find("//", at);
    // A trailing "//" puts at exactly on the end of the text, which substr() allows; the empty
    // segment is then ignored.
    ParseSegment(spec.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) return;
    at = end + 2;
  }
}

void FontSpec::ParseSegment(std::string_view segment) {
  size_t blank = segment.find(' ');
  if (blank == std::string_view::npos) return;
  std::string_view key = segment.substr(0, blank);
  size_t start = blank;
  while (start < segment.size() && IsSeparator(segment[start]) && segment[start] != 26) ++start;
  // The value runs to the end of the segment, trailing blanks included, so "WEIGHT BOLD " with a
  // blank at the end sets nothing.
  std::string_view value = segment.substr(start);
  if (value.empty()) return;
  if (EqualsUpper(key, "SIZE")) {
    // Only the low 8 bits are kept; wrapping arithmetic keeps exactly those.
    uint32_t size = 0;
    for (size_t i = 0; i < value.size() && IsDigit(value[i]); ++i)
      size = size * 10 + static_cast<uint32_t>(value[i] - '0');
    // 300 is kept as 44, and 256 as 0, which reads as no size given.
    size_ = static_cast<uint8_t>(size);
  } else if (EqualsUpper(key, "WEIGHT")) {
    if (EqualsUpper(value, "BOLD")) weight_ = 'b';
    if (EqualsUpper(value, "NORMAL")) weight_ = 'm';
  } else if (EqualsUpper(key, "SLANT")) {
    if (EqualsUpper(value, "ITALIC")) slant_ = 'i';
    if (EqualsUpper(value, "ROMAN")) slant_ = 'r';
    if (EqualsUpper(value, "EMPHAS")) slant_ = 'e';
  } else if (EqualsUpper(key, "COLOR")) {
    // The first COLOR stays, whereas a later SIZE or SCALE replaces an earlier one.
    if (!color_) color_ = std::string(value);
  } else if (EqualsUpper(key, "SCALE")) {
    // A value without leading digits counts as 0 and so becomes 25, not the default of 100.
    scale_ = static_cast<int16_t>(std::clamp<uint32_t>(LeadingNumber(value, 100000), 25, 500));
  }
}

// The order and widths must agree with Reader::Font(). The scale goes high byte first: 500 is
// written as 1 and 244.
void FontSpec::AppendRecord(std::vector<uint8_t>& out) const {
  AppendText(out, family_.value_or(""));
  out.push_back(static_cast<uint8_t>(slant_));
  out.push_back(static_cast<uint8_t>(weight_));
  out.push_back(size_);
  out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(scale_) >> 8));
  out.push_back(static_cast<uint8_t>(scale_ & 0xFF));
  AppendText(out, color_.value_or(""));
}

// The kind tells the reader how much follows: nothing for 0, a text for 1, a text and a font index
// for 2.
void SdataEntry::AppendRecord(std::vector<uint8_t>& out) const {
  AppendText(out, name_);
  out.push_back(kind_);
  if (kind_ == kNoReplacement) return;
  AppendText(out, text_);
  if (kind_ == kTextInFont) out.push_back(font_);
}

SdataMapCompiler::SdataMapCompiler(InStream& input)
    : input_(input),
      entries_(kEntryBuckets),
      names_(16, std::hash<std::string_view>{}, CountedNameEqual{&nameComparisons_}),
      fonts_(kFontBuckets) {}

SdataMapCompiler::~SdataMapCompiler() = default;

const FontSpec* SdataMapCompiler::FindFont(std::string_view name) const {
  return static_cast<const FontSpec*>(fonts_.Find(name.data(), name.size()));
}

const SdataEntry* SdataMapCompiler::FindEntry(std::string_view name) const {
  return static_cast<const SdataEntry*>(entries_.Find(name.data(), name.size()));
}

// The byte 0 ends the input as its real end does, for good.
int SdataMapCompiler::NextByte() {
  // One byte of look-ahead, with -1 for none. It is served before ended_ is checked.
  if (pushedBack_ >= 0) {
    int c = pushedBack_;
    pushedBack_ = -1;
    return c;
  }
  if (ended_) return 0;
  int c = input_.GetByte();
  if (c == 0) ended_ = true;
  return c;
}

// Errors are sticky: once error_ is set, every call returns kEnd, which unwinds the statement
// being read and stops Read().
int SdataMapCompiler::Next() {
  if (error_) return kEnd;
  for (;;) {
    int c = NextByte();
    if (c == 0) return kEnd;
    if (IsSeparator(c)) continue;
    if (c == '-') {
      if (!SkipComment()) return kEnd;
      continue;
    }
    if (c == '"' || c == '\'') return ReadLiteral(c);
    if (c == '[') return kOpen;
    if (c == ']') return kClose;
    if (c == '=') return kEquals;
    if (IsNameChar(static_cast<unsigned char>(c))) return ReadWord(c);
    error_ = true;
    return kEnd;
  }
}

bool SdataMapCompiler::SkipComment() {
  if (NextByte() != '-') {
    error_ = true;
    return false;
  }
  // Starts afresh after the opening "--", so "---" is still open and "----" is a complete comment.
  int previous = 0;
  for (;;) {
    int c = NextByte();
    if (c == 0) {
      error_ = true;
      return false;
    }
    if (c == '-' && previous == '-') return true;
    previous = c;
  }
}

int SdataMapCompiler::ReadLiteral(int quote) {
  text_.clear();
  for (;;) {
    int c = NextByte();
    if (c == 0 || c == quote) return kLiteral;
    if (text_.size() == kMaxToken) {
      pushedBack_ = c;  // cut: the rest reads as further tokens
      return kLiteral;
    }
    text_.push_back(static_cast<char>(c));
  }
}

int SdataMapCompiler::ReadWord(int first) {
  text_.assign(1, static_cast<char>(CharToUpper(static_cast<unsigned char>(first))));
  for (;;) {
    int c = NextByte();
    if (c == 0 || !IsNameChar(static_cast<unsigned char>(c))) {
      if (c != 0) pushedBack_ = c;
      break;
    }
    // A word holds at most 1999 characters; one more is an error, unlike a literal, which is cut.
    if (text_.size() + 1 >= kMaxToken) {
      error_ = true;
      return kEnd;
    }
    text_.push_back(static_cast<char>(CharToUpper(static_cast<unsigned char>(c))));
  }
  int code = Keywords().Code(text_);
  return code ? code : kWord;
}

void SdataMapCompiler::Read() {
  int token = Next();
  while (token != kEnd) {
    switch (token) {
      case kFontSpec:
        token = ReadFontSpec();
        break;
      case kSdata:
        token = ReadSdata();
        break;
      case kNotation:
        token = Next();
        if (IsName(token)) token = Next();
        break;
      default:  // begins no statement
        token = Next();
        break;
    }
  }
  if (error_) ShowEngineMessage(kMsgError);
}

int SdataMapCompiler::ReadFontSpec() {
  int token = Next();
  // The unused token goes back to Read(), so a keyword found where a name was expected can still
  // begin its own statement.
  if (!IsName(token)) return token;
  std::string name = text_;
  token = Next();
  if (!IsName(token)) return token;
  // The first definition of a name wins. The index equals the position in fontList_, which is the
  // order Build() writes the records in.
  if (!FindFont(name) && fontList_.size() < kMaxFonts) {
    auto font = std::make_unique<FontSpec>(static_cast<uint8_t>(fontList_.size()), name);
    font->ParseSpec(text_);
    fontList_.push_back(font.get());
    fonts_.Insert(font.release());
  }
  return Next();
}

int SdataMapCompiler::ReadSdata() {
  int token = Next();
  if (!IsName(token)) return token;
  // An empty name would end its bucket's list in the compiled file.
  if (text_.empty()) return Next();
  // The first statement wins. The rest of a duplicate comes back to Read() as tokens that begin no
  // statement and are skipped.
  if (names_.count(text_)) {
    ShowEngineMessage(kMsgDuplicate, reinterpret_cast<intptr_t>(text_.c_str()));
    return Next();
  }
  auto entry = std::make_unique<SdataEntry>(text_);
  // names_ holds a view of the entry's own string, which stays in place when the entry passes to
  // entries_ below.
  names_.insert(entry->Name());
  token = Next();
  if (IsName(token))
    token = ReadSdataText(*entry);
  else if (token == kPublic || token == kSystem)
    token = SkipExternal();
  // An incomplete or external statement is stored as well, with kind kNoReplacement.
  entries_.Insert(entry.release());
  return token;
}

// The text of the current token and what may follow it: FDATA font, or NDATA notation.
int SdataMapCompiler::ReadSdataText(SdataEntry& entry) {
  std::string text = text_;
  int token = Next();
  if (token == kNdata) {
    entry.SetText(std::move(text));  // kept as written
    token = Next();
    return IsName(token) ? Next() : token;
  }
  entry.SetText(DecodeSdataCharRefs(text));
  if (token != kFdata) return token;
  token = Next();
  if (!IsName(token)) return token;
  // Unquoted font names are stored in capitals, so a quoted FDATA name has to be raised to find
  // them.
  std::string fontName = ToUpper(text_);
  if (const FontSpec* font = FindFont(fontName))
    entry.SetFont(font->Index());
  else
    ShowEngineMessage(kMsgUnknownFont, reinterpret_cast<intptr_t>(fontName.c_str()));
  return Next();
}

// PUBLIC public-id [system-id] NDATA notation [ [ attr [= value] ... ] ], or SYSTEM system-id
// for PUBLIC public-id: read and not used.
int SdataMapCompiler::SkipExternal() {
  int token = Next();
  for (int ids = 0; ids < 2 && IsName(token); ++ids) token = Next();
  if (token != kNdata) return token;
  token = Next();
  if (!IsName(token)) return token;
  token = Next();
  if (token != kOpen) return token;
  do {
    token = Next();
  } while (IsName(token) || token == kEquals);
  return token == kClose ? Next() : token;
}

// Writes the font count, the font records, a 0, the table of 3-byte offsets, the 256 entry lists
// each closed by a 0, and a last 0. The table is reserved first and filled at the end, when the
// offsets are known. With no fonts and no entries the first list is at 770, stored as 0, 3, 2.
std::vector<uint8_t> SdataMapCompiler::Build() const {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(fontList_.size()));
  for (const FontSpec* font : fontList_) font->AppendRecord(out);
  out.push_back(0);
  const size_t table = out.size();
  out.resize(table + 3 * kEntryBuckets, 0);
  std::array<size_t, kEntryBuckets> offsets{};
  for (int bucket = 0; bucket < kEntryBuckets; ++bucket) {
    offsets[bucket] = out.size();
    // Chain order: the entry defined last comes first.
    for (HashRecord* record = entries_.BucketHead(bucket); record; record = record->NextInBucket())
      static_cast<const SdataEntry*>(record)->AppendRecord(out);
    out.push_back(0);
  }
  out.push_back(0);
  // Must come before the offsets are stored, because a larger one would lose its high bits in
  // three bytes.
  if (out.size() > kMaxFileSize) return {};
  for (int bucket = 0; bucket < kEntryBuckets; ++bucket) {
    uint8_t* slot = &out[table + 3 * static_cast<size_t>(bucket)];
    slot[0] = static_cast<uint8_t>(offsets[bucket] >> 16);
    slot[1] = static_cast<uint8_t>(offsets[bucket] >> 8);
    slot[2] = static_cast<uint8_t>(offsets[bucket]);
  }
  return out;
}

}  // namespace vm
