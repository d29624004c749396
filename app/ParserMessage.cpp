/*
 * Reports the engine's parser messages to the user and builds the small SGML document that shows a
 * single figure. OnParserMessage turns a record into text through ParseMessageText, asks in a
 * message box and answers the engine with 1 to go on or 0 to stop. BuildGraphicWrapper reads a
 * figure's identifiers and notation from the engine and passes them to GraphicWrapperText, which
 * works on strings alone. Identifiers are placed in the declaration as quoted literals, and one
 * that cannot be quoted yields no wrapper.
 */
#include "ParserMessage.h"

#include <cinttypes>
#include <cstdio>
#include <iterator>

#include "EngineHandle.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "sys/MessageBox.h"

namespace trevik {
namespace {

// Indexed by the engine's message number; 10, 14 and 52 are never raised.
constexpr const char* kParseMessages[] = {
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
    "Non-SGML character number 0 dropped %s",
    "Web '%s' not opened: it is a document being loaded",
    "Marked section not closed before the end of the document",
    "Web '%s' not opened: webs load webs more than 16 deep",
    "Web '%s' not opened: more than 64 webs loaded for one document",
};
// A text's position is its message number, so a missing line would shift all the later ones. The
// count catches a line too few or too many, but not two that were swapped.
static_assert(std::size(kParseMessages) == 60);

constexpr VmWord kMessageFlag = 2;
// Counted in bytes; it bounds the message text, the whole line in the box and the storage name
// used for a wrapper.
constexpr size_t kTextLimit = 199;

std::string Cut(std::string text) {
  if (text.size() > kTextLimit) text.resize(kTextLimit);
  return text;
}

// The record carries its texts as plain numbers. Zero becomes a null pointer, which the users of
// the result check for.
const char* TextAt(VmWord address) { return reinterpret_cast<const char*>(address); }

}  // namespace

// Number 3 with the argument "abc" gives "Undefined entity: 'abc'". A null argument leaves the
// quotes empty, and a number outside the table gives an empty text.
std::string ParseMessageText(VmWord number, const char* argument) {
  if (number < 0 || number >= static_cast<VmWord>(std::size(kParseMessages))) return "";
  // Every entry takes at most its one text argument; the two values are never printed.
  std::string text = kParseMessages[number];
  size_t slot = text.find("%s");
  // Plain replacement instead of printf formatting: a percent sign inside the argument is shown as
  // it stands and is not read as another slot.
  if (slot != std::string::npos) text.replace(slot, 2, argument ? argument : "");
  return Cut(std::move(text));
}

// An error on "abc" in a.sgm at position 120 with number 3 is shown as "Error: Undefined entity:
// 'abc' in a.sgm at 120".
int OnParserMessage(const VmParseRecord* record, VmWord ownerWindow) {
  // A missing record, or one without the message flag, shows nothing and lets the parse go on.
  if (!record || !(record->flags & kMessageFlag)) return 1;
  bool error = record->severity != 0;
  const char* location = TextAt(record->location);
  std::string message = ParseMessageText(record->number, TextAt(record->text));
  std::string shown = std::string(error ? "Error" : "Warning") + ": " + message + " in " +
                      (location ? location : "") + " at " +
                      std::to_string(static_cast<long>(record->position));
  // Only a warning offers Cancel, so that is the box in which the user can choose to stop the
  // parse.
  unsigned style = vm::sys::kMbIconError | (error ? vm::sys::kMbOk : vm::sys::kMbOkCancel);
  // This second cut covers the whole line. A message near the limit therefore pushes the location
  // and position out of the box.
  int answer = vm::sys::MessageBox(ownerWindow, Cut(std::move(shown)), "Parser Message", style);
  return answer == vm::sys::kIdCancel ? 0 : 1;
}

namespace {

// A literal in the quote it does not contain (a quote inside would end it and let the rest be read
// as declarations); none when it holds both.
std::optional<std::string> QuotedLiteral(const std::string& text) {
  // Double quotes are the default. A text that contains one gets single quotes, provided it has
  // none of those.
  char quote = '"';
  if (text.find('"') != std::string::npos) {
    if (text.find('\'') != std::string::npos) return std::nullopt;
    quote = '\'';
  }
  return quote + text + quote;
}

}  // namespace

// For the document books/a.sgm, the system identifier fig1.cgm and no public identifier, the
// entity FIG is declared with SYSTEM "books/fig1.cgm".
std::optional<std::string> GraphicWrapperText(const std::string& documentStorageName,
                                              const std::string& publicId,
                                              const std::string& systemId,
                                              const std::string& notation) {
  // Either kind of slash ends the folder, and the slash is kept so that the system identifier can
  // follow directly. A name without one gives an empty folder.
  size_t separator = documentStorageName.find_last_of("/\\");
  std::string folder =
      separator == std::string::npos ? "" : documentStorageName.substr(0, separator + 1);
  // A document loaded from memory is named "VM-TEXT:" and its key; that is no folder.
  if (folder.find("VM-TEXT:") != std::string::npos) folder.erase(0, std::min<size_t>(9, folder.size()));
  // A figure named by public identifier is found through the catalog, as it is in the
  // document; its system identifier, below the document's folder, is only the fallback.
  std::string externalId;
  if (!publicId.empty()) {
    std::optional<std::string> literal = QuotedLiteral(publicId);
    if (!literal) return std::nullopt;
    externalId = "PUBLIC " + *literal;
  } else {
    externalId = "SYSTEM";
  }
  // SYSTEM has to be followed by a literal, so one is written even for an empty identifier. After
  // PUBLIC it is optional and is added only when there is a system identifier.
  if (publicId.empty() || !systemId.empty()) {
    std::optional<std::string> literal = QuotedLiteral(folder + systemId);
    if (!literal) return std::nullopt;
    externalId += " " + *literal;
  }
  // NDATA marks the entity as data in the named notation, so the parser does not read the figure
  // as markup. The reference in the content is what brings it into the document.
  return "<!DOCTYPE GRAPHIC [\n<!ELEMENT GRAPHIC (#PCDATA)>\n<!ENTITY FIG " + externalId +
         " NDATA " + notation + ">\n]><GRAPHIC>&FIG;</GRAPHIC>";
}

// Returns false, with the output untouched, when the window has no graphic entity or an identifier
// cannot be quoted. The output pointer may be null, in which case the result only tells whether a
// wrapper can be built.
bool BuildGraphicWrapper(VmHWnd docWindow, VmHWnd graphicWindow, std::string* text) {
  std::string storageName;
  {
    // The inner block ends this handle's life as soon as the name has been copied out, before the
    // graphic's handles are fetched.
    CEngineHandle doc(CallVmGetViewDoc(docWindow));
    storageName = GetStorageNameText(doc.Get());
    if (storageName.size() > kTextLimit) storageName.resize(kTextLimit);
  }
  CEngineHandle entity(CallVmGetGraphicEnt(graphicWindow));
  if (!entity.IsValid()) return false;
  const char* publicId = CallVmGetPublicId(entity.Get());
  const char* systemId = CallVmGetSystemId(entity.Get());
  CEngineHandle notation(CallVmGetEntNotation(entity.Get()));
  const char* notationName = notation.IsValid() ? CallVmGetNotationName(notation.Get()) : nullptr;
  // Null names are replaced by empty strings here, because a std::string must not be built from a
  // null pointer.
  std::optional<std::string> wrapper = GraphicWrapperText(
      storageName, publicId ? publicId : "", systemId ? systemId : "",
      notationName ? notationName : "");
  if (!wrapper) return false;
  if (text) *text = std::move(*wrapper);
  return true;
}

}  // namespace trevik
