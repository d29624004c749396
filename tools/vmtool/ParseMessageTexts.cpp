// The host texts of parse messages 0 to 54.
#include "ParseMessageTexts.h"

namespace vmtool {

namespace {
// The position in the table is the message number, so the order is fixed: a text inserted or
// removed in the middle would shift every later message. Each text holds at most one "%s", which
// is all that ParseMessageText fills in.
const char* const kTexts[] = {
    "Can't open document '%s'",
    "Can't resolve DTD from '%s'",
    "Bad start of document instance",
    "Undefined entity: '%s'",
    "Can't resolve entity '%s'",
    "Can't resolve SDATA: '%s'",
    "Can't resolve element of this empty open",
    "Unallowed character entity: '%s'",
    "Syntax error",
    "Recursive inclusion of entity '%s'",
    "Unallowed connector change",
    "Can't define more than 100 attributes/element",
    "PI too much data",
    "Element nesting too deep",
    "Multiple NOTATION attributes",
    "Undeclared attribute: '%s'",
    "Undeclared element: '%s'",
    "Expected '#ALL' or '#IMPLICIT'",
    "Missing REQUIRED attribute: '%s'",
    "Duplicate ID: '%s'",
    "Element '%s' is not open",
    "Bad Token",
    "Bad public identifier",
    "Unallowed entity type: '%s'",
    "Unallowed entity value specifier: '%s'",
    "Bad element omitting specification",
    "Bad element content specification: '%s'",
    "Bad tag open",
    "Bad tag close",
    "Misformed SHORTREF",
    "Unallowed attribute type: '%s'",
    "Unallowed attribute default value: '%s'",
    "Unallowed marked section specifier: '%s'",
    "Syntax Error in DTD",
    "Misformed <!DOCTYPE",
    "Expected '<!SGML'",
    "Expected '<!DOCTYPE'",
    "Expected '#PCDATA'",
    "Expected '#DEFAULT'",
    "Expected '#NOTATION'",
    "Expected '#EMPTY'",
    "Expected '('",
    "Expected ')'",
    "Expected ','",
    "Expected ']'",
    "Expected '>'",
    "Expected '\"' or \"'\"",
    "Expected '='",
    "Only comment declaration allowed here",
    "Expected a notation entity",
    "Misformed DATA TAG",
    "Unexpected EOF",
    "Unsupported character encoding: '%s'",
    "Parsing '%s'",
    "Literal too long: cut to %s bytes",
};
}  // namespace

std::string ParseMessageText(int number, const char* argument) {
  // The limit is computed from the table, so it follows when texts are added at the end. With 55
  // entries, 54 is the last number accepted, and -1 or 55 gives "".
  if (number < 0 || number >= static_cast<int>(sizeof kTexts / sizeof kTexts[0])) return "";
  std::string text = kTexts[number];
  size_t at = text.find("%s");
  // This is a plain replacement, not printf formatting, so a percent sign in the argument stays as
  // it is. Message 3 with "nbsp" gives "Undefined entity: 'nbsp'"; a null argument leaves the
  // quotes empty.
  if (at != std::string::npos) text.replace(at, 2, argument ? argument : "");
  return text;
}

}  // namespace vmtool
