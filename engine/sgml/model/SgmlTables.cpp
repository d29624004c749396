// Builds and frees the SGML lexical and keyword tables.
#include "sgml/model/SgmlTables.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "sgml/model/IndexedKeywordTable.h"

namespace vm {
namespace {

// Indexed by ReservedName.
constexpr const char* kReservedTexts[kReservedNameCount] = {
    "token",    "SYSTEM",   "PUBLIC",  "DEFAULT", "SUBDOC",   "ANY",     "EMPTY",    "ENTITY",  "ENTITIES",
    "ID",       "IDREF",    "IDREFS",  "NAME",    "NAMES",    "NMTOKEN", "NMTOKENS", "NUMBER",  "NUMBERS",
    "NUTOKEN",  "NUTOKENS", "NOTATION", "FIXED",  "REQUIRED", "CURRENT", "CONREF",   "IMPLIED", "IGNORE",
    "INCLUDE",  "TEMP",     "CDATA",   "SDATA",   "RCDATA",   "NDATA",   "PCDATA",   "PI",      "STARTTAG",
    "ENDTAG",   "MS",       "MD",      "RE",      "RS",       "SPACE",   "TAB",      "ALL",     "IMPLICIT",
};

// Indexed by ReservedName.
constexpr uint16_t kReservedFlags[kReservedNameCount] = {
    0,      0,      0,      0,      0x0200, 0x0400, 0x0400, 0x1000, 0x0004,  // token .. ENTITIES
    0x1001, 0x1002, 0x0006, 0x1000, 0x0004, 0x1000, 0x0004, 0x1000, 0x0004,  // ID .. NUMBERS
    0x1000, 0x0004, 0,      0x2000, 0x2000, 0x2000, 0x2010, 0x2000, 0x4000,  // NUTOKEN .. IGNORE
    0x4000, 0x4000, 0x4F00, 0x0300, 0x4400, 0x0200, 0,      0x0100, 0x0100,  // INCLUDE .. STARTTAG
    0x0100, 0x0100, 0x0100, 0,      0,      0,      0,      0,      0,       // ENDTAG .. IMPLICIT
};

// Indexed by DeclName.
constexpr const char* kDeclTexts[kDeclNameCount] = {
    "", "ENTITY", "ELEMENT", "ATTLIST", "NOTATION", "SHORTREF", "USEMAP", "EOR",
};

// Evaluated at compile time, so that its result can size an array.
constexpr size_t LongestText(std::span<const char* const> texts) {
  size_t longest = 0;
  for (const char* text : texts) longest = std::max(longest, std::char_traits<char>::length(text));
  return longest;
}

// Folding a word longer than every keyword is pointless, so lookups fold into a small stack buffer.
constexpr size_t kLongestKeyword = std::max(LongestText(kReservedTexts), LongestText(kDeclTexts));

// Both tables are null until SgmlInitTables and again after SgmlFreeTables; the lookups
// dereference them unchecked, so they belong between those two calls.
std::unique_ptr<IndexedKeywordTable> reservedNames;
std::unique_ptr<IndexedKeywordTable> declNames;

// ASCII only: bytes from 128 up are no name characters, while the backslash and colon are.
bool IsNameByte(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == ':' || c == '\\';
}

// Overwrites instead of combining bits, so a byte listed in two calls for one table keeps the
// later value. The cast keeps bytes above 127 from becoming negative indexes.
void SetAll(unsigned char* table, std::string_view bytes, unsigned char value) {
  for (char c : bytes) table[static_cast<unsigned char>(c)] = value;
}

// Makes lookups ignore case: "entity" is searched as "ENTITY". The length test also protects the
// buffer, which holds 8 bytes, the longest keyword; a word of 9 answers 0 unfolded.
int32_t FoldedCode(const KeywordTable& table, std::string_view word) {
  if (word.size() > kLongestKeyword) return 0;
  char folded[kLongestKeyword];
  const unsigned char* upper = SgmlTables::UpperNameMap();
  // A byte that is no name character folds to 0, which no keyword holds.
  for (size_t i = 0; i < word.size(); ++i) folded[i] = static_cast<char>(upper[static_cast<unsigned char>(word[i])]);
  return table.Code(folded, word.size());
}

}  // namespace

// Fills a block of kSize bytes holding five tables, each indexed by byte value. Clearing it first
// makes 0 the answer for every byte not set below.
void SgmlTables::Build(unsigned char* block) {
  std::memset(block, 0, kSize);
  unsigned char* separators = block + kSeparators;
  unsigned char* upper = block + kUpperNameMap;
  unsigned char* keep = block + kCaseNameMap;
  unsigned char* classes = block + kClasses;
  unsigned char* special = block + kContentSpecial;

  // The length is given because the list starts with a NUL, which would otherwise end it at once.
  SetAll(separators, std::string_view("\0\t\n\r\x1a ", 6), 1);
  for (int c = 0; c < 256; ++c) {
    if (!IsNameByte(c)) continue;
    keep[c] = static_cast<unsigned char>(c);
    // Letters a to z become capitals and other name bytes map to themselves, so 0 in either map
    // marks a byte outside names.
    upper[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
  // The class sets share no byte, so each byte has at most one class and the order of these calls
  // is free.
  SetAll(classes, "0123456789", kSgmlClassDigit);
  SetAll(classes, "ABCDEFabcdef", kSgmlClassHexLetter);
  SetAll(classes, "*+?", kSgmlClassOccurrence);
  SetAll(classes, "|&,", kSgmlClassConnector);
  SetAll(classes, "\"'", kSgmlClassLiteral);
  SetAll(classes, "\r-%", kSgmlClassDeclSpecial);
  // Markup starters store themselves, while the blanks share one value; a carriage return stays 0
  // here.
  special['<'] = '<';
  special['&'] = '&';
  SetAll(special, "\n\t ", kSgmlContentBlank);
}

const KeywordTable& SgmlTables::ReservedNames() { return *reservedNames; }
const KeywordTable& SgmlTables::DeclNames() { return *declNames; }

void SgmlInitTables() {
  reservedNames = std::make_unique<IndexedKeywordTable>(kReservedTexts);
  declNames = std::make_unique<IndexedKeywordTable>(kDeclTexts);
  SgmlTables::Build(SgmlTables::block_);
}

// References obtained from ReservedNames or DeclNames dangle after this.
void SgmlFreeTables() {
  reservedNames.reset();
  declNames.reset();
  std::memset(SgmlTables::block_, 0, SgmlTables::kSize);
}

// The two lookups are not interchangeable: ENTITY stands at index 7 in the reserved texts but at 1
// in the declaration texts.
int32_t ReservedNameCode(std::string_view word) { return FoldedCode(*reservedNames, word); }
int32_t DeclNameCode(std::string_view word) { return FoldedCode(*declNames, word); }

// A code out of range gives 0, the same as a name without flags; code 7, ENTITY, gives 0x1000.
uint16_t ReservedNameFlags(int32_t code) {
  return code >= 0 && code < kReservedNameCount ? kReservedFlags[code] : 0;
}

const char* ReservedNameText(int32_t code) {
  return code >= 0 && code < kReservedNameCount ? kReservedTexts[code] : "";
}

// Never null: code 0 and codes out of range both give an empty string.
const char* DeclNameText(int32_t code) { return code >= 0 && code < kDeclNameCount ? kDeclTexts[code] : ""; }

}  // namespace vm
