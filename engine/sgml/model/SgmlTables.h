// The SGML parser's process-wide lexical tables and its reserved-name and declaration-name tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vm {

class KeywordTable;

// Values of the class table.
enum SgmlCharClass : unsigned char {
  kSgmlClassOther = 0,
  kSgmlClassOccurrence = 1,   // * + ?
  kSgmlClassConnector = 2,    // | & ,
  kSgmlClassLiteral = 3,      // the double quote and the apostrophe
  kSgmlClassDigit = 4,        // 0-9
  kSgmlClassDeclSpecial = 5,  // CR, - and %: line ends, comments and parameter references in markup
  kSgmlClassHexLetter = 6,    // A-F, a-f
};

// Values of the content-special table besides the delimiters, which stand for themselves.
enum SgmlContentSpecial : unsigned char {
  kSgmlContentPlain = 0,
  kSgmlContentBlank = 1,  // LF, TAB and the blank
};

// Codes of the reserved names. Documents and compiled files store them (declared values, default
// kinds, entity types), so every value is fixed.
enum ReservedName : int32_t {
  kReservedToken = 0,  // not a keyword: a name-token group, or any unknown word
  kReservedSystem = 1,
  kReservedPublic = 2,
  kReservedDefault = 3,
  kReservedSubdoc = 4,
  kReservedAny = 5,
  kReservedEmpty = 6,
  kReservedEntity = 7,
  kReservedEntities = 8,
  kReservedId = 9,
  kReservedIdref = 10,
  kReservedIdrefs = 11,
  kReservedName = 12,
  kReservedNames = 13,
  kReservedNmtoken = 14,
  kReservedNmtokens = 15,
  kReservedNumber = 16,
  kReservedNumbers = 17,
  kReservedNutoken = 18,
  kReservedNutokens = 19,
  kReservedNotation = 20,
  kReservedFixed = 21,
  kReservedRequired = 22,
  kReservedCurrent = 23,
  kReservedConref = 24,
  kReservedImplied = 25,
  kReservedIgnore = 26,
  kReservedInclude = 27,
  kReservedTemp = 28,
  kReservedCdata = 29,
  kReservedSdata = 30,
  kReservedRcdata = 31,
  kReservedNdata = 32,
  kReservedPcdata = 33,
  kReservedPi = 34,
  kReservedStarttag = 35,
  kReservedEndtag = 36,
  kReservedMs = 37,
  kReservedMd = 38,
  kReservedRe = 39,
  kReservedRs = 40,
  kReservedSpace = 41,
  kReservedTab = 42,
  kReservedAll = 43,
  kReservedImplicit = 44,
  kReservedNameCount = 45,
};

// Property bits of a reserved name (ReservedNameFlags). Attribute definitions keep the low byte.
enum ReservedFlag : uint16_t {
  kReservedFlagId = 0x0001,            // the declared value ID
  kReservedFlagIdref = 0x0002,         // refers to an ID: IDREF, IDREFS
  kReservedFlagList = 0x0004,          // a declared value that is a list of tokens
  kReservedFlagConref = 0x0010,        // CONREF
  kReservedFlagInternalType = 0x0100,  // may type an internal entity's text
  kReservedFlagExternalType = 0x0200,  // may follow an external identifier in an entity declaration
  kReservedFlagContent = 0x0400,       // a declared-content keyword
  kReservedFlagCdataValue = 0x0800,    // the declared value CDATA
  kReservedFlagSingleToken = 0x1000,   // a declared value of one token
  kReservedFlagDefault = 0x2000,       // a default-value keyword
  kReservedFlagStatus = 0x4000,        // a marked-section status keyword
};

// Codes of the markup declaration names that may follow "<!" in a subset.
enum DeclName : int32_t {
  kDeclNone = 0,  // not a declaration name
  kDeclEntity = 1,
  kDeclElement = 2,
  kDeclAttlist = 3,
  kDeclNotation = 4,
  kDeclShortref = 5,
  kDeclUsemap = 6,
  kDeclEor = 7,
  kDeclNameCount = 8,
};

// Five 256-byte tables in one block, each indexed by the unsigned byte:
// - separators: 1 for NUL, TAB, LF, CR, SUB and the blank. NUL is in because every entity's end
//   reaches the scanners as one 0 byte;
// - upper-case name map: each name character (letters, digits, - . _ : and the backslash) in
//   upper case, 0 for every other byte, so a 0 answer also ends a name;
// - case-keeping name map: each name character as itself, 0 for every other byte;
// - classes (SgmlCharClass);
// - content-special: '<' and '&' as themselves, kSgmlContentBlank for LF, TAB and the blank.
// All bytes are 0 outside SgmlInitTables .. SgmlFreeTables.
class SgmlTables {
 public:
  static constexpr size_t kTableSize = 256;
  static constexpr size_t kSeparators = 0;
  static constexpr size_t kUpperNameMap = 256;
  static constexpr size_t kCaseNameMap = 512;
  static constexpr size_t kClasses = 768;
  static constexpr size_t kContentSpecial = 1024;
  static constexpr size_t kSize = 1280;

  // Fills the kSize bytes at block.
  static void Build(unsigned char* block);

  static const unsigned char* Separators() { return block_ + kSeparators; }
  static const unsigned char* UpperNameMap() { return block_ + kUpperNameMap; }
  static const unsigned char* CaseNameMap() { return block_ + kCaseNameMap; }
  static const unsigned char* Classes() { return block_ + kClasses; }
  static const unsigned char* ContentSpecial() { return block_ + kContentSpecial; }

  // The reserved names with their codes (ReservedName) and the declaration names (DeclName).
  // Lookups are exact: fold a word with ReservedNameCode or DeclNameCode instead.
  static const KeywordTable& ReservedNames();
  static const KeywordTable& DeclNames();

 private:
  friend void SgmlInitTables();
  friend void SgmlFreeTables();

  alignas(64) inline static unsigned char block_[kSize];
};

// Builds the five byte tables and both keyword tables. Library start-up calls it once, right
// after the character table is built.
void SgmlInitTables();
// Deletes both keyword tables and clears the byte tables.
void SgmlFreeTables();

inline bool IsSgmlSeparator(unsigned char c) { return SgmlTables::Separators()[c] != 0; }
inline SgmlCharClass SgmlClassOf(unsigned char c) { return static_cast<SgmlCharClass>(SgmlTables::Classes()[c]); }

// The code of a reserved name or declaration name, looked up after the word is folded through the
// upper-case name map, so both are case-blind in SGML and in XML mode. Unknown words, and words
// holding a byte that is no name character, answer 0.
int32_t ReservedNameCode(std::string_view word);
int32_t DeclNameCode(std::string_view word);

// The property bits (ReservedFlag) of a reserved-name code; 0 for codes outside the table.
uint16_t ReservedNameFlags(int32_t code);
// The text of a reserved name, in upper case but "token" for code 0; "" outside the table.
const char* ReservedNameText(int32_t code);
// The text of a declaration name ("" for code 0 and for codes outside the table).
const char* DeclNameText(int32_t code);

}  // namespace vm
