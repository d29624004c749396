// The parser's messages: one table of number, name, default severity, argument kind and the text
// a host shows. The numbers and texts reach hosts through the parse procedure, so they never
// change; new messages take new numbers.
#pragma once

#include <span>
#include <string>

namespace vm {

enum class ParseMsg : int {
  kCantOpenDocument = 0,
  kCantResolveDtd = 1,
  kBadInstanceStart = 2,
  kUndefinedEntity = 3,
  kCantResolveEntity = 4,
  kCantResolveSdata = 5,
  kEmptyOpenUnresolved = 6,
  kUnallowedCharRef = 7,
  kSyntaxError = 8,
  kRecursiveEntity = 9,
  kConnectorChange = 10,
  kTooManyAttributes = 11,
  kPiTooLong = 12,
  kNestingTooDeep = 13,
  kMultipleNotationAttrs = 14,
  kUndeclaredAttribute = 15,
  kUndeclaredElement = 16,
  kExpectedAllOrImplicit = 17,
  kMissingRequiredAttr = 18,
  kDuplicateId = 19,
  kElementNotOpen = 20,
  kBadToken = 21,
  kBadPublicId = 22,
  kBadEntityType = 23,
  kBadEntityValueSpec = 24,
  kBadOmission = 25,
  kBadContentSpec = 26,
  kBadTagOpen = 27,
  kBadTagClose = 28,
  kBadShortref = 29,
  kBadAttrType = 30,
  kBadAttrDefault = 31,
  kBadMarkedSectionSpec = 32,
  kDtdSyntaxError = 33,
  kBadDoctype = 34,
  kExpectedSgml = 35,
  kExpectedDoctype = 36,
  kExpectedPcdata = 37,
  kExpectedDefault = 38,
  kExpectedNotation = 39,
  kExpectedEmpty = 40,
  kExpectedOpenParen = 41,
  kExpectedCloseParen = 42,
  kExpectedComma = 43,
  kExpectedCloseBracket = 44,
  kExpectedTagClose = 45,
  kExpectedQuote = 46,
  kExpectedEquals = 47,
  kOnlyCommentHere = 48,
  kExpectedNotationEntity = 49,
  kBadDataTag = 50,
  kUnexpectedEof = 51,
  kUnsupportedEncoding = 52,
  kParsing = 53,
  kLiteralCut = 54,
  kNulsDropped = 55,
  kDocWebInLoadChain = 56,
  kSectionOpenAtEnd = 57,
  kDocWebChainTooLong = 58,
  kDocWebLoadsTooMany = 59,
};

enum class ParseSeverity : int {
  kWarning = 0,   // the parse goes on
  kError = 1,     // the parse stops
  kProgress = 2,  // not a fault: which entity is being read
};

// What the text's "%s" stands for.
enum class ParseArg : int {
  kNone = 0,
  kText = 1,  // a name, a path or a token, as the message says
};

struct ParseMessageInfo {
  ParseMsg message;
  const char* name;  // the enumerator without its "k"
  ParseSeverity severity;
  ParseArg argument;
  const char* text;  // the host text; "%s" marks the argument
};

// Every message, in number order (a message's number is its index).
std::span<const ParseMessageInfo> ParseMessageTable();
// The message of a number, or none outside the table.
const ParseMessageInfo* FindParseMessage(int number);
// The host text of a number with its argument in place of "%s" ("" for an unknown number).
std::string ParseMessageText(int number, const char* argument);

constexpr int ParseMsgNumber(ParseMsg message) { return static_cast<int>(message); }

}  // namespace vm
