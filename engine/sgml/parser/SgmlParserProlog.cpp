// The prolog: the SGML declaration, comments and instructions before the instance, DOCTYPE with
// its subsets, declaration subsets with marked sections, and a DTD found from an element name.
#include <strings.h>

#include <cstring>
#include <memory>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/EngineGlobals.h"
#include "sgml/resources/StorageName.h"

#include "core/CharTable.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/parser/SgmlParser.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/InStream.h"

namespace vm {

SgmlParser::PrologStop SgmlParser::ScanProlog(PiContext context) {
  for (;;) {
    if (stop_) return PrologStop::kEnd;
    endAllowed_ = true;
    int c = SkipSeparators();
    endAllowed_ = false;
    if (stop_ || atEnd_) return PrologStop::kEnd;
    if (c != '<') {
      Report(ParseMsg::kSyntaxError, nullptr);
      return PrologStop::kEnd;
    }
    c = ReadChar();
    if (c == '?') {
      ReadPi(context);
      continue;
    }
    if (c != '!') {
      PushBack(c);
      return PrologStop::kStartTag;
    }
    // Comments are removed before the name is looked at: "-" is a name character.
    c = ReadDeclChar();
    if (c == '>') continue;
    if (IsSgmlSeparator(static_cast<unsigned char>(c))) {
      if (SkipSeparators() != '>') {
        if (!stop_) Report(ParseMsg::kOnlyCommentHere, nullptr);
        return PrologStop::kEnd;
      }
      continue;
    }
    if (c == 'S' || c == 's') {
      PushBack(c);
      SkipSgmlDecl();
      continue;
    }
    PushBack(c);
    return PrologStop::kDeclaration;
  }
}

void SgmlParser::SkipSgmlDecl() {
  if (!ReadName()) return;
  if (!(name_.size() == 4 && strncasecmp(name_.c_str(), "SGML", 4) == 0)) {
    Report(ParseMsg::kExpectedSgml, nullptr);
    return;
  }
  int quote = 0;
  int prev = 0;
  bool comment = false;
  for (;;) {
    int c = ReadChar();
    if (stop_ || atEnd_) return;
    if (quote) {
      if (c == quote) quote = 0;
    } else if (comment) {
      if (c == '-' && prev == '-') {
        comment = false;
        c = 0;
      }
    } else if (c == '-' && prev == '-') {
      comment = true;
      c = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return;
    }
    prev = c;
  }
}

void SgmlParser::ParseDoctype() {
  commentsOn_ = paramRefsOn_ = true;
  if (!ReadName()) return;
  if (!(name_.size() == 7 && strncasecmp(name_.c_str(), "DOCTYPE", 7) == 0)) {
    Report(ParseMsg::kExpectedDoctype, nullptr);
    return;
  }
  std::string typeName;
  int c = SkipSeparators();
  if (c == '#') {
    if (ReadKeyword() != kReservedImplied) {
      if (!stop_) Report(ParseMsg::kBadDoctype, nullptr);
      return;
    }
  } else {
    PushBack(c);
    if (!ReadName()) return;
    typeName = name_;
  }
  std::string systemId, publicId;
  // "SYSTEM" without a literal still names an external subset: the identifier then resolves by
  // the type name through the catalogs' DOCTYPE entries.
  bool external = false;
  bool whole = true;
  c = PeekNonSeparator();
  if (IsNameChar(static_cast<unsigned char>(c))) {
    int keyword = ReadKeyword();
    if (stop_) return;
    if (keyword != kReservedPublic && keyword != kReservedSystem) {
      Report(ParseMsg::kBadDoctype, nullptr);
      return;
    }
    whole = ReadExtIdLits(keyword, systemId, publicId);
    if (stop_) return;
    external = true;
  }
  // A cut identifier is not handed to the resolver: it resolves to nothing.
  CountedRef<ExtId> doctype = MakeCounted<ExtId>(
      whole ? resolver_ : nullptr, BaseDirectory(), typeName.empty() ? nullptr : typeName.c_str(),
      systemId.empty() ? nullptr : systemId.c_str(), publicId.empty() ? nullptr : publicId.c_str(),
      kExtDocType);
  if (!whole) doctype->DropStorage();
  dtd_->SetId(doctype.Get());
  c = SkipSeparators();
  if (c == '[') {
    ParseDecls(']');
    if (stop_) return;
  } else {
    PushBack(c);
  }
  if (external) {
    std::unique_ptr<InStream> subset = dtd_->Id()->OpenRead();
    if (subset && subset->IsOpen()) {
      PushInput(std::move(subset));
      OnSubsetOpened();
    } else if (!xml_) {
      ReportAs(ParseSeverity::kWarning, ParseMsg::kCantResolveDtd, !publicId.empty() ? publicId.c_str()
                 : !systemId.empty() ? systemId.c_str() : typeName.c_str());
    }
    if (ParseDecls('>') != '>' && !stop_) Report(ParseMsg::kExpectedTagClose, nullptr);
  } else {
    ExpectDeclEnd();
  }
  ApplyNidrefs();
  ApplyGlobalAttrs();
}

int SgmlParser::ParseDecls(int stopChar) {
  // Only a DTD read on its own may end with its input; a subset must reach its stop character.
  for (;;) {
    endAllowed_ = stopChar == 0;
    int c = SkipSeparators();
    endAllowed_ = false;
    if (stop_ || atEnd_) return 0;
    if (c != '<') {
      if (c == stopChar) return c;
      Report(ParseMsg::kDtdSyntaxError, nullptr);
      return 0;
    }
    c = ReadChar();
    if (c == '?') {
      ReadPi(PiContext::kSubset);
      continue;
    }
    if (c != '!') {
      Report(ParseMsg::kDtdSyntaxError, nullptr);
      return 0;
    }
    c = ReadDeclChar();
    if (c == '[') {
      ParseMarkedSection();
      continue;
    }
    if (c == '>') continue;
    if (IsSgmlSeparator(static_cast<unsigned char>(c))) {
      if (SkipSeparators() != '>' && !stop_) {
        Report(ParseMsg::kDtdSyntaxError, nullptr);
        return 0;
      }
      continue;
    }
    PushBack(c);
    if (!ReadName()) return 0;
    switch (DeclNameCode(name_)) {
      case kDeclEntity: ParseEntityDecl(); break;
      case kDeclElement: ParseElementDecl(); break;
      case kDeclAttlist: ParseAttlistDecl(); break;
      case kDeclNotation: ParseNotationDecl(); break;
      case kDeclShortref: ParseShortrefDecl(); break;
      case kDeclUsemap: ParseUsemapDecl(); break;
      case kDeclEor: ExpectDeclEnd(); break;
      default:
        if (!stop_) Report(ParseMsg::kDtdSyntaxError, nullptr);
        return 0;
    }
  }
}

void SgmlParser::ParseMarkedSection() {
  // Entered after "<![". The last status keyword decides; none means INCLUDE.
  int status = kReservedInclude;
  for (;;) {
    int c = SkipSeparators();
    if (stop_ || atEnd_) return;
    if (c == '[') break;
    PushBack(c);
    int keyword = ReadKeyword();
    if (stop_) return;
    if (!(ReservedNameFlags(keyword) & kReservedFlagStatus)) {
      Report(ParseMsg::kBadMarkedSectionSpec, name_.c_str());
      return;
    }
    status = keyword;
  }
  if (status == kReservedIgnore) {
    SkipIgnoredSection();
    return;
  }
  if (sectionDepth_ >= kMaxSectionDepth) {
    ReportLimit(("marked sections nested more than " + std::to_string(kMaxSectionDepth) +
                 " deep").c_str());
    return;
  }
  ++sectionDepth_;
  int end = ParseDecls(']');
  --sectionDepth_;
  if (end != ']') {
    if (!stop_) Report(ParseMsg::kExpectedCloseBracket, nullptr);
    return;
  }
  if (ReadDeclChar() != ']') {
    if (!stop_) Report(ParseMsg::kExpectedCloseBracket, nullptr);
    return;
  }
  if (ReadDeclChar() != '>' && !stop_) Report(ParseMsg::kExpectedTagClose, nullptr);
}

void SgmlParser::SkipIgnoredSection() {
  // Raw bytes to the matching "]]>", counting nested "<![". Only the entity that holds the
  // section is read: references in an ignored section are not opened. What counts afterwards is
  // what counted before: comments and parameter references in a DTD, neither in content.
  const bool comments = commentsOn_, paramRefs = paramRefsOn_;
  commentsOn_ = paramRefsOn_ = false;
  int depth = 1;
  int a = 0, b = 0;  // the two bytes before c
  // Unless a and b begin "<![" or "]]>", the bytes up to the next "<" or "]" cannot end one
  // nor begin one, and are taken a block at a time; after them no byte of a match is pending.
  static constexpr ByteSet kOpeners = MakeByteSet(std::string_view("<]\0", 3));
  while (depth > 0) {
    bool begun = b == '<' || b == ']' || (a == '<' && b == '!');
    if (!begun && SkipInBlock(kOpeners)) a = b = 0;
    int c = ReadChar();
    if (stop_ || atEnd_) break;
    if (byteClasses_ && (byteClasses_[c] & kLeadByteClass)) {
      // A double-byte character neither ends nor begins a section, whatever its trail byte.
      int trail = ReadChar();
      if (stop_) break;
      if (byteClasses_[trail] & kTrailByteClass) c = 0;
      else PushBack(trail);
    }
    if (a == '<' && b == '!' && c == '[') {
      ++depth;
      c = 0;
    } else if (a == ']' && b == ']' && c == '>') {
      --depth;
      c = 0;
    }
    a = b;
    b = c;
    if (c == 0) a = 0;
  }
  commentsOn_ = comments;
  paramRefsOn_ = paramRefs;
}

ElementType* SgmlParser::LoadDtdFor(const char* name) {
  // A name is tried as a path only when it is a plain file name; the catalog's DOCTYPE entries
  // are asked for any name.
  bool plain = name[0] && std::strpbrk(name, "/\\:") == nullptr && std::strcmp(name, ".") != 0 &&
               std::strcmp(name, "..") != 0;
  CountedRef<ExtId> id;
  if (plain) {
    id = MakeCounted<ExtId>(resolver_, BaseDirectory(), name, nullptr, nullptr, kExtDocType);
  } else if (resolver_) {
    CountedRef<StorageName> found = resolver_->ResolveDoctype(name, 0);
    if (found) {
      id = MakeCounted<ExtId>(resolver_, nullptr, nullptr, found->GetPath().c_str(), nullptr,
                              kExtDocType);
    }
  }
  ElementType* answer = nullptr;
  bool failed = false;
  if (id) {
    SgmlParser sub(resolver_, entityRc_, dtd_.Get(), doc_.Get());
    sub.ParseDtd(id.Get(), false);
    failed = sub.StopFlag();
  }
  if (failed) {
    Report(ParseMsg::kCantResolveDtd, name);
    return nullptr;
  }
  answer = dtd_->FindElemType(name);
  if (!answer || NamedOnlyByAttlist(*answer)) {
    if (!xml_) Report(ParseMsg::kUndeclaredElement, name);
    CountedRef<Atom> atom = Atom::Intern(EngineNameTable(), name);
    answer = ElementType::FindOrCreate(dtd_->ElemTypes(), atom.Get());
    answer->SetFlags(kElemCharData);
  }
  return answer;
}

}  // namespace vm
