// The parser's message table.
#include "sgml/parser/ParseMessages.h"

#include <array>

namespace vm {

namespace {

// Holds the parser's messages in a constant table and answers lookups by number. The order of the
// rows is checked at compile time, which lets FindParseMessage index the table instead of
// searching it, and ParseMessageText builds the host text on that lookup. Nothing here changes at
// run time, so the rows can be shared freely. A new message needs an enumerator with the next
// number and a row at the end. Its argument kind must agree with its text: rows of kText hold one
// "%s", rows of kNone hold none.
constexpr ParseMessageInfo kMessages[] = {
    {ParseMsg::kCantOpenDocument, "CantOpenDocument", ParseSeverity::kError, ParseArg::kText, "Can't open document '%s'"},
    {ParseMsg::kCantResolveDtd, "CantResolveDtd", ParseSeverity::kError, ParseArg::kText, "Can't resolve DTD from '%s'"},
    {ParseMsg::kBadInstanceStart, "BadInstanceStart", ParseSeverity::kError, ParseArg::kNone, "Bad start of document instance"},
    {ParseMsg::kUndefinedEntity, "UndefinedEntity", ParseSeverity::kWarning, ParseArg::kText, "Undefined entity: '%s'"},
    {ParseMsg::kCantResolveEntity, "CantResolveEntity", ParseSeverity::kWarning, ParseArg::kText, "Can't resolve entity '%s'"},
    {ParseMsg::kCantResolveSdata, "CantResolveSdata", ParseSeverity::kWarning, ParseArg::kText, "Can't resolve SDATA: '%s'"},
    {ParseMsg::kEmptyOpenUnresolved, "EmptyOpenUnresolved", ParseSeverity::kError, ParseArg::kNone, "Can't resolve element of this empty open"},
    {ParseMsg::kUnallowedCharRef, "UnallowedCharRef", ParseSeverity::kWarning, ParseArg::kText, "Unallowed character entity: '%s'"},
    {ParseMsg::kSyntaxError, "SyntaxError", ParseSeverity::kError, ParseArg::kNone, "Syntax error"},
    {ParseMsg::kRecursiveEntity, "RecursiveEntity", ParseSeverity::kError, ParseArg::kText, "Recursive inclusion of entity '%s'"},
    {ParseMsg::kConnectorChange, "ConnectorChange", ParseSeverity::kError, ParseArg::kNone, "Unallowed connector change"},
    {ParseMsg::kTooManyAttributes, "TooManyAttributes", ParseSeverity::kError, ParseArg::kNone, "Can't define more than 100 attributes/element"},
    {ParseMsg::kPiTooLong, "PiTooLong", ParseSeverity::kError, ParseArg::kNone, "PI too much data"},
    {ParseMsg::kNestingTooDeep, "NestingTooDeep", ParseSeverity::kError, ParseArg::kNone, "Element nesting too deep"},
    {ParseMsg::kMultipleNotationAttrs, "MultipleNotationAttrs", ParseSeverity::kError, ParseArg::kNone, "Multiple NOTATION attributes"},
    {ParseMsg::kUndeclaredAttribute, "UndeclaredAttribute", ParseSeverity::kWarning, ParseArg::kText, "Undeclared attribute: '%s'"},
    {ParseMsg::kUndeclaredElement, "UndeclaredElement", ParseSeverity::kWarning, ParseArg::kText, "Undeclared element: '%s'"},
    {ParseMsg::kExpectedAllOrImplicit, "ExpectedAllOrImplicit", ParseSeverity::kError, ParseArg::kNone, "Expected '#ALL' or '#IMPLICIT'"},
    {ParseMsg::kMissingRequiredAttr, "MissingRequiredAttr", ParseSeverity::kWarning, ParseArg::kText, "Missing REQUIRED attribute: '%s'"},
    {ParseMsg::kDuplicateId, "DuplicateId", ParseSeverity::kWarning, ParseArg::kText, "Duplicate ID: '%s'"},
    {ParseMsg::kElementNotOpen, "ElementNotOpen", ParseSeverity::kWarning, ParseArg::kText, "Element '%s' is not open"},
    {ParseMsg::kBadToken, "BadToken", ParseSeverity::kError, ParseArg::kNone, "Bad Token"},
    {ParseMsg::kBadPublicId, "BadPublicId", ParseSeverity::kError, ParseArg::kNone, "Bad public identifier"},
    {ParseMsg::kBadEntityType, "BadEntityType", ParseSeverity::kError, ParseArg::kText, "Unallowed entity type: '%s'"},
    {ParseMsg::kBadEntityValueSpec, "BadEntityValueSpec", ParseSeverity::kError, ParseArg::kText, "Unallowed entity value specifier: '%s'"},
    {ParseMsg::kBadOmission, "BadOmission", ParseSeverity::kError, ParseArg::kNone, "Bad element omitting specification"},
    {ParseMsg::kBadContentSpec, "BadContentSpec", ParseSeverity::kError, ParseArg::kText, "Bad element content specification: '%s'"},
    {ParseMsg::kBadTagOpen, "BadTagOpen", ParseSeverity::kError, ParseArg::kNone, "Bad tag open"},
    {ParseMsg::kBadTagClose, "BadTagClose", ParseSeverity::kError, ParseArg::kNone, "Bad tag close"},
    {ParseMsg::kBadShortref, "BadShortref", ParseSeverity::kWarning, ParseArg::kNone, "Misformed SHORTREF"},
    {ParseMsg::kBadAttrType, "BadAttrType", ParseSeverity::kError, ParseArg::kText, "Unallowed attribute type: '%s'"},
    {ParseMsg::kBadAttrDefault, "BadAttrDefault", ParseSeverity::kError, ParseArg::kText, "Unallowed attribute default value: '%s'"},
    {ParseMsg::kBadMarkedSectionSpec, "BadMarkedSectionSpec", ParseSeverity::kError, ParseArg::kText, "Unallowed marked section specifier: '%s'"},
    {ParseMsg::kDtdSyntaxError, "DtdSyntaxError", ParseSeverity::kError, ParseArg::kNone, "Syntax Error in DTD"},
    {ParseMsg::kBadDoctype, "BadDoctype", ParseSeverity::kError, ParseArg::kNone, "Misformed <!DOCTYPE"},
    {ParseMsg::kExpectedSgml, "ExpectedSgml", ParseSeverity::kError, ParseArg::kNone, "Expected '<!SGML'"},
    {ParseMsg::kExpectedDoctype, "ExpectedDoctype", ParseSeverity::kError, ParseArg::kNone, "Expected '<!DOCTYPE'"},
    {ParseMsg::kExpectedPcdata, "ExpectedPcdata", ParseSeverity::kError, ParseArg::kNone, "Expected '#PCDATA'"},
    {ParseMsg::kExpectedDefault, "ExpectedDefault", ParseSeverity::kError, ParseArg::kNone, "Expected '#DEFAULT'"},
    {ParseMsg::kExpectedNotation, "ExpectedNotation", ParseSeverity::kError, ParseArg::kNone, "Expected '#NOTATION'"},
    {ParseMsg::kExpectedEmpty, "ExpectedEmpty", ParseSeverity::kError, ParseArg::kNone, "Expected '#EMPTY'"},
    {ParseMsg::kExpectedOpenParen, "ExpectedOpenParen", ParseSeverity::kError, ParseArg::kNone, "Expected '('"},
    {ParseMsg::kExpectedCloseParen, "ExpectedCloseParen", ParseSeverity::kError, ParseArg::kNone, "Expected ')'"},
    {ParseMsg::kExpectedComma, "ExpectedComma", ParseSeverity::kError, ParseArg::kNone, "Expected ','"},
    {ParseMsg::kExpectedCloseBracket, "ExpectedCloseBracket", ParseSeverity::kError, ParseArg::kNone, "Expected ']'"},
    {ParseMsg::kExpectedTagClose, "ExpectedTagClose", ParseSeverity::kError, ParseArg::kNone, "Expected '>'"},
    {ParseMsg::kExpectedQuote, "ExpectedQuote", ParseSeverity::kError, ParseArg::kNone, "Expected '\"' or \"'\""},
    {ParseMsg::kExpectedEquals, "ExpectedEquals", ParseSeverity::kError, ParseArg::kNone, "Expected '='"},
    {ParseMsg::kOnlyCommentHere, "OnlyCommentHere", ParseSeverity::kError, ParseArg::kNone, "Only comment declaration allowed here"},
    {ParseMsg::kExpectedNotationEntity, "ExpectedNotationEntity", ParseSeverity::kWarning, ParseArg::kNone, "Expected a notation entity"},
    {ParseMsg::kBadDataTag, "BadDataTag", ParseSeverity::kError, ParseArg::kNone, "Misformed DATA TAG"},
    {ParseMsg::kUnexpectedEof, "UnexpectedEof", ParseSeverity::kError, ParseArg::kNone, "Unexpected EOF"},
    {ParseMsg::kUnsupportedEncoding, "UnsupportedEncoding", ParseSeverity::kError, ParseArg::kText, "Unsupported character encoding: '%s'"},
    {ParseMsg::kParsing, "Parsing", ParseSeverity::kProgress, ParseArg::kText, "Parsing '%s'"},
    {ParseMsg::kLiteralCut, "LiteralCut", ParseSeverity::kWarning, ParseArg::kText,
     "Literal too long: cut to %s bytes"},
    {ParseMsg::kNulsDropped, "NulsDropped", ParseSeverity::kWarning, ParseArg::kText,
     "Non-SGML character number 0 dropped %s"},
    {ParseMsg::kDocWebInLoadChain, "DocWebInLoadChain", ParseSeverity::kWarning, ParseArg::kText,
     "Web '%s' not opened: it is a document being loaded"},
    {ParseMsg::kSectionOpenAtEnd, "SectionOpenAtEnd", ParseSeverity::kWarning, ParseArg::kNone,
     "Marked section not closed before the end of the document"},
    {ParseMsg::kDocWebChainTooLong, "DocWebChainTooLong", ParseSeverity::kWarning, ParseArg::kText,
     "Web '%s' not opened: webs load webs more than 16 deep"},
    {ParseMsg::kDocWebLoadsTooMany, "DocWebLoadsTooMany", ParseSeverity::kWarning, ParseArg::kText,
     "Web '%s' not opened: more than 64 webs loaded for one document"},
};

// Compares each row's enumerator with the row's position. For example, kParsing is 53 and must
// stand in row 53; a row inserted above it would move it to 54, and the check would fail at the
// first row out of place. The loop runs over the rows, not over the enumerators, so an enumerator
// added without a row at the end passes the check, and FindParseMessage then answers none for its
// number.
constexpr bool NumbersAreIndexes() {
  for (size_t i = 0; i < std::size(kMessages); ++i) {
    if (static_cast<size_t>(kMessages[i].message) != i) return false;
  }
  return true;
}
// Breaks the build when a row is out of place; otherwise a lookup by number would quietly give
// hosts the text and severity of another message.
static_assert(NumbersAreIndexes(), "a message's number is its place in the table");

}  // namespace

// The span refers to the static table itself, so nothing is copied and it stays valid for the
// whole run.
std::span<const ParseMessageInfo> ParseMessageTable() { return kMessages; }

const ParseMessageInfo* FindParseMessage(int number) {
  // The table has rows 0 to 59, so -1 and 60 both give none. The sign is tested before the cast
  // because a negative int turned into size_t becomes a huge value.
  if (number < 0 || static_cast<size_t>(number) >= std::size(kMessages)) return nullptr;
  // Direct indexing is right only because the compile-time check ties each number to its row. The
  // caller gets a pointer into the table and must not delete it.
  return &kMessages[number];
}

// Builds the text from the table row: number 16 with the argument "P" gives "Undeclared element:
// 'P'". The result is the caller's own string, independent of the table.
std::string ParseMessageText(int number, const char* argument) {
  const ParseMessageInfo* info = FindParseMessage(number);
  // An unknown number gives an empty text rather than an error, so a caller that must tell the two
  // apart asks FindParseMessage.
  if (!info) return "";
  // A copy is taken because the replacement below changes the text, and the table's own text is
  // constant.
  std::string text = info->text;
  size_t at = text.find("%s");
  // Only the first "%s" is replaced, and the argument goes in as plain characters: a "%" inside it
  // is not read as a format. A null argument counts as empty, so number 3 gives "Undefined entity:
  // ''". A text without the mark, such as number 8, comes back unchanged and its argument is
  // ignored.
  if (at != std::string::npos) text.replace(at, 2, argument ? argument : "");
  return text;
}

}  // namespace vm
