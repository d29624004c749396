// Processing instructions: reading them in every context, XML mode, the engine's own
// instructions, and the prolog's instructions written after the instance.
#include "sgml/parser/SgmlParser.h"

#include <strings.h>

#include <cstring>

#include "core/Atom.h"
#include "core/CharTable.h"
#include "core/EngineGlobals.h"
#include "core/PagedText.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/Entity.h"
#include "sgml/model/LinkRuleTable.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/TextMark.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/StyleSpec.h"

namespace vm {

// Collects the text of processing instructions, stores it with the document and carries out those
// whose keyword the engine knows. ReadPi is entered after "<?"; content instructions go into the
// document text at once, while the prolog's wait in prologPis_ until WritePrologPis appends them.
// In both cases ProcessPi acts on the unaltered text straight away, cutting out its arguments with
// the Pi helpers. Those return a pointer into the caller's string plus a length, not a terminated
// string, and null when nothing usable follows.
const char* PiNextLiteral(const char* text, size_t& length) {
  const char* p = text;
  while (*p && IsSgmlSeparator(static_cast<unsigned char>(*p))) ++p;
  if (*p != '"' && *p != '\'') return nullptr;
  const char* close = std::strchr(p + 1, *p);
  if (!close) return nullptr;
  length = static_cast<size_t>(close - (p + 1));
  return p + 1;
}

// Skips one byte before looking, so the caller passes the last byte it has finished with. Anything
// but a literal, a name or a separated "*" gives null, as does an unclosed quote, and PiTokens
// then ends its list there.
const char* PiNextToken(const char* position, size_t& length) {
  if (!*position) return nullptr;
  const char* p = position + 1;
  bool separated = false;
  while (*p && IsSgmlSeparator(static_cast<unsigned char>(*p))) {
    ++p;
    separated = true;
  }
  if (*p == '"' || *p == '\'') {
    const char* close = std::strchr(p + 1, *p);
    if (!close) return nullptr;
    // An empty literal gives length 0 with a non-null pointer, so it still counts as a token.
    length = static_cast<size_t>(close - (p + 1));
    return p + 1;
  }
  if (*p == '*' && separated) {
    length = 1;
    return p;
  }
  const char* start = p;
  // The "#" stays in the token, which is how ProcessLinkPi can recognise "#ARCHFORM"; a "#" with
  // no name after it is refused.
  if (*p == '#') ++p;
  if (!IsNameChar(static_cast<unsigned char>(*p))) return nullptr;
  while (*p && IsNameChar(static_cast<unsigned char>(*p))) ++p;
  length = static_cast<size_t>(p - start);
  return start;
}

std::vector<std::string> PiTokens(const char* rest) {
  std::vector<std::string> tokens;
  const char* p = rest;
  size_t length = 0;
  while (const char* token = PiNextToken(p, length)) {
    tokens.emplace_back(token, length);
    // PiNextToken starts one byte after the position it is given: give it the literal's closing
    // quote, or the name's last byte, so that it sees the separator after the token ("* *").
    bool literal = (token[-1] == '"' || token[-1] == '\'') && token[length] == token[-1];
    p = literal ? token + length : token + length - 1;
  }
  return tokens;
}

// Runs in the middle of ReadPi, so the very instruction that triggers it must already end with
// "?>". Names mapped earlier are not revisited, hence the switch is possible only at the first
// markup.
void SgmlParser::EnterXmlMode() {
  xml_ = true;
  nameMap_ = SgmlTables::CaseNameMap();
  doc_->SetFoldNames(0);
  static const char* const kPredefined[][2] = {
      {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"apos", "'"}, {"quot", "\""}};
  for (const auto& entry : kPredefined) doc_->AddEntity(new InternalEntity(entry[0], 0, entry[1]));
}

void SgmlParser::ReadPi(PiContext context) {
  int64_t start = textPos_;
  std::string text;
  // The very first markup of a document may switch to XML mode: "xml" then a separator or "?".
  if (context == PiContext::kBeforeDoctype && !seenMarkup_ && inputs_.size() == 1 && OuterPosition() == 2) {
    static const char kXml[] = "xml";
    int c = 0;
    size_t matched = 0;
    // The count is tested before the read, so c is left holding the byte that did not match. For
    // "<?xsl" the "x" is stored, the "s" is pushed back and the main loop reads it again.
    while (matched < 3 && (c = ReadChar()) == kXml[matched]) {
      text.push_back(static_cast<char>(c));
      ++matched;
    }
    if (matched == 3) {
      c = ReadChar();
      if (c == '?' || (c != 0 && IsSgmlSeparator(static_cast<unsigned char>(c)))) EnterXmlMode();
    }
    PushBack(c);
  }
  seenMarkup_ = true;
  for (;;) {
    int c = context == PiContext::kContent ? ReadContentChar() : ReadChar();
    // An instruction cut off by the end of the input is dropped, neither stored nor carried out.
    if (stop_ || atEnd_) return;
    if (xml_ && c == '?') {
      int next = ReadChar();
      if (next == '>') break;
      PushBack(next);
    } else if (!xml_ && c == '>') {
      break;
    }
    if (text.size() >= kPiMax) break;
    text.push_back(static_cast<char>(c));
  }
  if (text.empty() || stop_) return;
  if (text.size() >= kPiTooLong) {
    Report(ParseMsg::kPiTooLong, nullptr);
    return;
  }
  if (context == PiContext::kContent) {
    ClearNoContent();
    // One byte is written for each byte of text. Bytes from 128 up are kept here, while
    // WritePrologPis blanks them.
    for (unsigned char c : text) WriteByte(c < 33 ? ' ' : c);
    doc_->Marks().Append(new RangeMark(TextMark::kContentPi, start, textPos_));
  } else {
    prologPis_.push_back({context, text});
  }
  ProcessPi(text);
}

// Appends at textPos_, so it must run after the instance's text is written. The context doubles as
// the mark's kind, so the prolog values of PiContext have to match those of TextMark.
void SgmlParser::WritePrologPis() {
  for (const PrologPi& pi : prologPis_) {
    int64_t start = textPos_;
    for (unsigned char c : pi.text) WriteByte(c <= 32 || c >= 128 ? ' ' : c);
    // Leaves before the mark is made, so no mark covers a text the cap may have cut short.
    if (textCapped_) return;
    auto* mark = new RangeMark(static_cast<int>(pi.context), start, textPos_);
    doc_->Marks().Append(mark);
    if (!doc_->FirstPrologMark()) doc_->SetFirstPrologMark(mark);
  }
  prologPis_.clear();
}

namespace {
// The keyword at the start of the text, case-blind, followed by a separator.
bool PiKeyword(const std::string& text, const char* keyword) {
  size_t n = std::strlen(keyword);
  // The strict size test makes text[n] a real byte, so a bare keyword does not match; neither does
  // "TAGLINKS a b".
  return text.size() > n && strncasecmp(text.c_str(), keyword, n) == 0 &&
         IsSgmlSeparator(static_cast<unsigned char>(text[n]));
}

}  // namespace

std::string SgmlParser::MapName(const std::string& name) const {
  std::string out = name;
  for (char& c : out) {
    // A zero entry in the map leaves the byte as it is.
    unsigned char m = nameMap_[static_cast<unsigned char>(c)];
    if (m) c = static_cast<char>(m);
  }
  return out;
}

void SgmlParser::ProcessPi(const std::string& text) {
  if (PiKeyword(text, "STYLESPEC") || PiKeyword(text, "NAVIGATOR")) {
    size_t nameLength = 0, fileLength = 0;
    const char* name = PiNextLiteral(text.c_str() + 9, nameLength);
    // Steps over the closing quote: for STYLESPEC "a" "b", nameLength is 1 and the search resumes
    // at the space before the second literal.
    const char* file = name ? PiNextLiteral(name + nameLength + 1, fileLength) : nullptr;
    if (!file) return;
    int kind = (text[0] == 'N' || text[0] == 'n') ? StyleSpec::kNavigator : StyleSpec::kStyleSheet;
    doc_->StyleSpecs().push_back(StyleSpec::Make(resolver_, BaseDirectory(),
                                                 std::string(name, nameLength).c_str(),
                                                 std::string(file, fileLength).c_str(), kind));
  } else if (PiKeyword(text, "VERBATIM")) {
    size_t length = 0;
    if (const char* list = PiNextLiteral(text.c_str() + 8, length)) {
      std::string names(list, length);
      for (char& c : names)
        if (c == ',') c = ' ';
      SetVerbatim(names.c_str());
    }
  } else if (PiKeyword(text, "DOCTITLE")) {
    size_t length = 0;
    const char* path = PiNextLiteral(text.c_str() + 8, length);
    // The first DOCTITLE with a readable literal wins; one without does not use up the turn.
    if (path && !docTitleSeen_) {
      titlePath_.assign(path, length);
      docTitleSeen_ = true;
    }
  } else if (PiKeyword(text, "TAGLINK") || PiKeyword(text, "ATTLINK")) {
    // Offset 6 is the keyword's last letter, since PiNextToken skips a byte; DOCPARAM and NIDREF
    // do the same. PiNextLiteral is instead given the byte after the keyword.
    ProcessLinkPi(text[0] == 'T' || text[0] == 't', PiTokens(text.c_str() + 6));
  } else if (PiKeyword(text, "DOCPARAM")) {
    ProcessDocParam(PiTokens(text.c_str() + 7));
  } else if (PiKeyword(text, "DOCWEB")) {
    size_t length = 0;
    if (const char* file = PiNextLiteral(text.c_str() + 6, length)) {
      CountedRef<ExtId> id = MakeCounted<ExtId>(resolver_, BaseDirectory(), nullptr,
                                                std::string(file, length).c_str(), nullptr, 0);
      const EntityResource* entry = doc_->Webs().FindOrCreate(id.Get());
      Place place;
      place.file = CountedRef<ExtId>::Share(CurrentExtId(place.position));
      // A repeated DOCWEB keeps the place recorded first.
      if (entry) docWebPlaces_.try_emplace(entry, std::move(place));
    }
  } else if (PiKeyword(text, "NIDREF")) {
    std::vector<std::string> tokens = PiTokens(text.c_str() + 5);
    if (tokens.size() < 2) return;
    // "*" reaches AddNidref as null, and so does an empty literal.
    std::string element = tokens[0] == "*" ? "" : MapName(tokens[0]);
    std::string attribute = tokens[1] == "*" ? "" : MapName(tokens[1]);
    AddNidref(element.empty() ? nullptr : element.c_str(),
              attribute.empty() ? nullptr : attribute.c_str());
  }
}

void SgmlParser::ProcessLinkPi(bool tagLink, std::vector<std::string> tokens) {
  std::string form;
  if (!tokens.empty() && strcasecmp(tokens[0].c_str(), "#ARCHFORM") == 0) {
    if (tokens.size() < 2) return;
    form = MapName(tokens[1]);
    // With the prefix gone, the remaining tokens have the same positions as in the plain form.
    tokens.erase(tokens.begin(), tokens.begin() + 2);
  }
  // TAGLINK element type [value]; ATTLINK attribute attribute-value type [value].
  size_t needed = tagLink ? 2 : 3;
  if (tokens.size() < needed) return;
  // For ATTLINK with tokens a, v, t, x, needed is 3: tokens[2] is the type and tokens[3] the
  // optional value. Later tokens are ignored, and type and value keep their case.
  const char* value = tokens.size() > needed ? tokens[needed].c_str() : nullptr;
  std::string name = MapName(tokens[0]);
  // The attribute value is mapped like a name: the rules compare values case-blind, and a saved
  // document writes it folded.
  std::string attrValue = tagLink ? "" : MapName(tokens[1]);
  if (!form.empty()) {
    doc_->ArchformLinks().push_back(
        {form, name, attrValue, tokens[needed - 1], value ? value : ""});
    return;
  }
  if (tagLink) doc_->LinkRules().AddTagLink(name.c_str(), nullptr, tokens[1].c_str(), value);
  else
    doc_->LinkRules().AddAttLink(name.c_str(), attrValue.c_str(), nullptr, tokens[2].c_str(),
                                 value);
}

void SgmlParser::ProcessDocParam(const std::vector<std::string>& tokens) {
  // Takes name and value pairs: of five tokens the last is dropped. An unknown name is skipped
  // together with its value.
  for (size_t i = 0; i + 1 < tokens.size(); i += 2) {
    const std::string& name = tokens[i];
    const std::string& value = tokens[i + 1];
    if (strcasecmp(name.c_str(), "TITLE") == 0) {
      // A title already set is kept, whereas a repeated SYSTEM or PUBLIC is applied again.
      if (!doc_->Title()) doc_->SetTitle(value.c_str());
    } else if (strcasecmp(name.c_str(), "SYSTEM") == 0) {
      if (docExtId_) {
        docExtId_->SetStorage(BaseDirectory(), value.c_str());
      }
      // Called even when there is no docExtId_ to update.
      OnDocParamSystem(value.c_str());
    } else if (strcasecmp(name.c_str(), "PUBLIC") == 0) {
      if (docExtId_) docExtId_->SetPublicId(value.c_str());
      OnDocParamPublic(value.c_str());
    }
  }
}

}  // namespace vm
