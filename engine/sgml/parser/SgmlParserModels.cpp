// The ELEMENT declaration with its content models, and the ATTLIST declaration.
#include <cctype>
#include <memory>
#include <string>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/ContentModel.h"
#include "sgml/model/ContentNameToken.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/NameList.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/parser/SgmlParser.h"

namespace vm {

namespace {
bool IsOmission(int c) { return c == '-' || c == 'O' || c == 'o'; }
bool IsOccurrence(int c) { return SgmlClassOf(static_cast<unsigned char>(c)) == kSgmlClassOccurrence; }
}  // namespace

// Turns the declared name or name group into ElementType objects and hands them to
// ParseElementContent, which gives them all the same model and flags. A failed read returns before
// any type is created.
void SgmlParser::ParseElementDecl() {
  // The methods below only add bits to declFlags_, so without this reset the bits of an earlier
  // declaration would end up on these types.
  declFlags_ = 0;
  std::unique_ptr<NameList> names = ReadNameOrGroup();
  if (stop_ || !names) return;
  int c = PeekNonSeparator();
  // A number after the names is a rank suffix added to each of them: the group (H|P) followed by 1
  // declares H1 and P1.
  if (std::isdigit(c)) {
    if (!ReadName()) return;
    std::string rank = name_;
    auto ranked = std::make_unique<NameList>();
    for (NameListItem* item = names->FirstItem(); item; item = item->NextItem()) {
      std::string full = std::string(item->Name()->Text()) + rank;
      // The length is tested on the joined name, since stem and rank may each fit while the two
      // together do not.
      if (full.size() > kMaxName) {
        Report(ParseMsg::kBadToken, nullptr);
        return;
      }
      ranked->Append(new NameListItem(full));
    }
    names = std::move(ranked);
  }
  std::vector<ElementType*> types;
  for (NameListItem* item = names->FirstItem(); item; item = item->NextItem())
    types.push_back(ElementType::FindOrCreate(dtd_->ElemTypes(), item->Name()));
  ParseElementContent(types);
}

// Reads the omission signs, the content and the exceptions, gathering flags in declFlags_, and
// stores the result on the types only at the end, so an error before that leaves them as they
// were.
void SgmlParser::ParseElementContent(std::vector<ElementType*>& types) {
  int c = SkipSeparators();
  // The signs come as a pair or not at all: "- O" sets only kElemOmitEnd, "O -" only
  // kElemOmitStart.
  if (IsOmission(c)) {
    if (c != '-') declFlags_ |= kElemOmitStart;
    c = SkipSeparators();
    if (!IsOmission(c)) {
      Report(ParseMsg::kBadOmission, nullptr);
      return;
    }
    if (c != '-') declFlags_ |= kElemOmitEnd;
    c = SkipSeparators();
  }
  CountedRef<ContentModel> model;
  if (c == '(') {
    ParseModelGroup();
    if (stop_) return;
    // The group's structure is not stored: ParseModelGroup checks the syntax and leaves just the
    // kElemCharData bit. The empty model still matters, because a non-null Model() is what marks a
    // type as declared, here and in NamedOnlyByAttlist.
    model = MakeCounted<ContentModel>(nullptr);
    ReadExceptions(nullptr, nullptr);
  } else {
    PushBack(c);
    int keyword = ReadKeyword();
    if (stop_) return;
    if (!(ReservedNameFlags(keyword) & kReservedFlagContent)) {
      Report(ParseMsg::kBadContentSpec, name_.c_str());
      return;
    }
    model = MakeCounted<ContentModel>(
        std::make_unique<ContentNameToken>(std::string("#") + ReservedNameText(keyword)));
    if (keyword == kReservedAny) {
      declFlags_ |= kElemCharData;
      std::unique_ptr<NameList> exclusions;
      std::unique_ptr<NameList> inclusions;
      // ANY is the one form whose exceptions are kept; the other calls pass null, so theirs are
      // read and dropped.
      ReadExceptions(&exclusions, &inclusions);
      model->SetExclusions(std::move(exclusions));
      model->SetInclusions(std::move(inclusions));
    } else {
      declFlags_ |= keyword == kReservedEmpty ? kElemEmpty
                    : keyword == kReservedCdata ? kElemCdata : kElemRcdata;
      ReadExceptions(nullptr, nullptr);
    }
  }
  if (!stop_) {
    for (ElementType* type : types) {
      // The first ELEMENT declaration wins, and a name repeated within one group is skipped the
      // second time. For a new type, SetFlags replaces the whole flag word, including the
      // kElemCharData that MergeAttlist gives a type named first by an ATTLIST.
      if (type->Model()) continue;
      type->SetModel(model);
      type->SetFlags(declFlags_);
    }
  }
  ExpectDeclEnd();
}

// Either pointer may be null, which discards that list. Exclusions must come first: for "+(a)
// -(b)" the "-" pass pushes the "+" back, the "+" pass takes (a), and "-(b)" stays unread for
// ExpectDeclEnd.
void SgmlParser::ReadExceptions(std::unique_ptr<NameList>* exclusions,
                                std::unique_ptr<NameList>* inclusions) {
  // "-" then a name or group, "+" then a name or group; kept only where asked.
  for (int sign : {'-', '+'}) {
    int c = SkipSeparators();
    if (c != sign) {
      PushBack(c);
      continue;
    }
    std::unique_ptr<NameList> names = ReadNameOrGroup();
    if (stop_) return;
    std::unique_ptr<NameList>* out = sign == '-' ? exclusions : inclusions;
    if (out) *out = std::move(names);
  }
}

// Guards the recursion through ParseModelGroupBody and ParseContentToken, whose depth is set by
// the input.
void SgmlParser::ParseModelGroup() {
  // Entered after "(".
  if (groupDepth_ >= kMaxGroupDepth) {
    ReportLimit(("model groups nested more than " + std::to_string(kMaxGroupDepth) + " deep").c_str());
    return;
  }
  // The body is a method of its own so that its early returns still pass the decrement; otherwise
  // a failed group would leave the depth raised for later ones.
  ++groupDepth_;
  ParseModelGroupBody();
  --groupDepth_;
}

void SgmlParser::ParseModelGroupBody() {
  int c;
  do {
    ParseContentToken();
    if (stop_) return;
    c = SkipSeparators();
  } while (SgmlClassOf(static_cast<unsigned char>(c)) == kSgmlClassConnector);
  if (c != ')') {
    Report(ParseMsg::kExpectedCloseParen, nullptr);
    return;
  }
  // ReadDeclChar is used here instead of SkipSeparators: in "(a) +(b)" the "+" follows a space, so
  // it is left for ReadExceptions as the sign of an inclusion.
  c = ReadDeclChar();
  if (!IsOccurrence(c)) PushBack(c);
}

// Reads one member of a group: #PCDATA, a nested group, a data tag in brackets or an element name,
// each with an optional occurrence sign. Names are checked for presence and then forgotten.
void SgmlParser::ParseContentToken() {
  int c = SkipSeparators();
  if (c == '#') {
    if (ReadKeyword() != kReservedPcdata) {
      if (!stop_) Report(ParseMsg::kExpectedPcdata, nullptr);
      return;
    }
    declFlags_ |= kElemCharData;
  } else if (c == '(') {
    ParseModelGroup();
  } else if (c == '[') {
    if (!ReadName()) return;
    if (SkipSeparators() != ',') {
      if (!stop_) Report(ParseMsg::kExpectedComma, nullptr);
      return;
    }
    SkipDataTagPattern();
    if (stop_) return;
    if (SkipSeparators() != ']') {
      if (!stop_) Report(ParseMsg::kExpectedCloseBracket, nullptr);
      return;
    }
    // A data tag group is recognised within character data, so the element must allow text just as
    // with #PCDATA.
    declFlags_ |= kElemCharData;
  } else {
    PushBack(c);
    if (!ReadName()) return;
    // An empty name means that no token starts here, as after the comma in "(a,)".
    if (name_.empty()) {
      Report(ParseMsg::kExpectedCloseParen, nullptr);
      return;
    }
  }
  if (stop_) return;
  c = ReadDeclChar();
  if (!IsOccurrence(c)) PushBack(c);
}

// Reads past a literal, or a group of literals joined by "|", and then an optional comma with one
// more literal, as in ("," | ";"), " ". The literals are not kept.
void SgmlParser::SkipDataTagPattern() {
  auto isLiteral = [](int ch) { return SgmlClassOf(static_cast<unsigned char>(ch)) == kSgmlClassLiteral; };
  int c = SkipSeparators();
  if (c == '(') {
    do {
      c = SkipSeparators();
      if (!isLiteral(c)) {
        if (!stop_) Report(ParseMsg::kBadDataTag, nullptr);
        return;
      }
      ReadLiteral(c, false);
      c = SkipSeparators();
    } while (c == '|' && !stop_);
    if (c != ')') {
      if (!stop_) Report(ParseMsg::kExpectedCloseParen, nullptr);
      return;
    }
  } else if (isLiteral(c)) {
    ReadLiteral(c, false);
  } else {
    if (!stop_) Report(ParseMsg::kBadDataTag, nullptr);
    return;
  }
  c = SkipSeparators();
  if (c != ',') {
    // Usually the "]" that ParseContentToken expects next.
    PushBack(c);
    return;
  }
  c = SkipSeparators();
  if (!isLiteral(c)) {
    if (!stop_) Report(ParseMsg::kBadDataTag, nullptr);
    return;
  }
  ReadLiteral(c, false);
}

// ---- ATTLIST ----

namespace {
// What an ATTLIST applies to.
enum AttlistKind { kToElements, kToNotations, kToElemAll, kToElemImplicit, kToNotationAll,
                   kToNotationImplicit };
}  // namespace

// On success names is set for kToElements and kToNotations, and null for the four #ALL and
// #IMPLICIT kinds, which return before any name is read.
bool SgmlParser::ReadAttlistTarget(int& kind, std::unique_ptr<NameList>& names) {
  kind = kToElements;
  names = nullptr;
  int c = SkipSeparators();
  if (c == '#') {
    int keyword = ReadKeyword();
    if (stop_) return false;
    if (keyword == kReservedNotation) {
      kind = kToNotations;
      c = SkipSeparators();
      if (c == '#') {
        keyword = ReadKeyword();
        if (stop_) return false;
        if (keyword == kReservedAll) kind = kToNotationAll;
        else if (keyword == kReservedImplicit) kind = kToNotationImplicit;
        else {
          Report(ParseMsg::kExpectedAllOrImplicit, nullptr);
          return false;
        }
        return true;
      }
      PushBack(c);
    } else if (keyword == kReservedAll) {
      kind = kToElemAll;
      return true;
    } else if (keyword == kReservedImplicit) {
      kind = kToElemImplicit;
      return true;
    } else {
      Report(ParseMsg::kExpectedNotation, nullptr);
      return false;
    }
  } else {
    PushBack(c);
  }
  names = ReadNameOrGroup();
  return !stop_ && names;
}

void SgmlParser::ParseAttlistDecl() {
  int kind;
  std::unique_ptr<NameList> names;
  if (!ReadAttlistTarget(kind, names)) return;
  std::vector<AttrDef*> defs;  // borrowed: the DTD's groups hold them
  for (;;) {
    int c = SkipSeparators();
    if (stop_) return;
    if (c == '>') break;
    // Without this test, input that ends inside the declaration would go on to ReadAttrDef. The
    // definitions read so far are not merged.
    if (atEnd_) return;
    PushBack(c);
    // Tested before the next definition is read, so exactly kMaxAttlistDefs are accepted and one
    // more drops the whole list.
    if (defs.size() == kMaxAttlistDefs) {
      Report(ParseMsg::kTooManyAttributes, nullptr);
      return;
    }
    if (!ReadAttrDef(defs)) return;
  }
  // The temporary from Create lives until the end of this statement, so MergeAttlist may use the
  // raw pointer during the call but must not keep it without a reference of its own.
  MergeAttlist(kind, names.get(), AttrDefList::Create(defs.data(), defs.size()).Get());
}

void SgmlParser::MergeAttlist(int kind, NameList* names, AttrDefList* list) {
  switch (kind) {
    case kToElemAll: AttrDefSet::MergeDeclared(globalSets_[kElemAll], list); return;
    case kToElemImplicit: AttrDefSet::MergeDeclared(globalSets_[kElemImplicit], list); return;
    case kToNotationAll: AttrDefSet::MergeDeclared(globalSets_[kNotationAll], list); return;
    case kToNotationImplicit:
      AttrDefSet::MergeDeclared(globalSets_[kNotationImplicit], list);
      return;
    default: break;
  }
  // Only kToElements and kToNotations get here, the kinds for which ReadAttlistTarget guarantees
  // names.
  for (NameListItem* item = names->FirstItem(); item; item = item->NextItem()) {
    if (kind == kToNotations) {
      AttrDefSet::MergeDeclared(DefineNotation(item->Name()->Text())->Attrs(), list);
    } else {
      // A type that only an ATTLIST names stays undeclared: it allows character data as an
      // element with no declaration at all does, until an ELEMENT declaration sets its flags.
      ElementType* type = dtd_->FindElemType(item->Name()->Text());
      if (!type) {
        type = ElementType::FindOrCreate(dtd_->ElemTypes(), item->Name());
        // The model stays null, so a later ELEMENT declaration still passes the Model() test in
        // ParseElementContent.
        type->SetFlags(kElemCharData);
      }
      AttrDefSet::MergeDeclared(type->Attrs(), list);
    }
  }
}

bool SgmlParser::ReadAttrDef(std::vector<AttrDef*>& defs) {
  if (!ReadName()) return false;
  if (name_.empty()) {
    Report(ParseMsg::kBadToken, nullptr);
    return false;
  }
  // Interned now because the reads below reuse name_ for keywords and default values.
  CountedRef<Atom> attrName = InternName();
  int declared = 0, flags = 0, defaultKind = 0;
  std::unique_ptr<NameList> group;
  CountedRef<Atom> value;
  if (!ReadDeclaredValue(declared, flags, group) ||
      !ReadDefaultValue(declared, flags, defaultKind, value)) {
    return false;
  }
  defs.push_back(dtd_->DefineAttr(std::move(attrName), declared, defaultKind, flags,
                                  std::move(group), std::move(value)));
  return true;
}

// A plain name group such as (left|right) gives code 0 and no flags; a keyword gives its own code.
// NOTATION is the one keyword that needs a group after it.
bool SgmlParser::ReadDeclaredValue(int& code, int& flags, std::unique_ptr<NameList>& group) {
  int c = SkipSeparators();
  code = 0;
  flags = 0;
  if (c == '(') {
    PushBack(c);
    group = ReadNameGroup();
    return !stop_;
  }
  PushBack(c);
  int keyword = ReadKeyword();
  if (stop_) return false;
  if (keyword == kReservedNotation) {
    code = kReservedNotation;
    if (PeekNonSeparator() != '(') {
      if (!stop_) Report(ParseMsg::kExpectedOpenParen, nullptr);
      return false;
    }
    group = ReadNameGroup();
    return !stop_;
  }
  uint16_t keywordFlags = ReservedNameFlags(keyword);
  if (!(keywordFlags & (kReservedFlagCdataValue | kReservedFlagSingleToken | kReservedFlagList))) {
    Report(ParseMsg::kBadAttrType, name_.c_str());
    return false;
  }
  code = keyword;
  // The low byte of the keyword's flags becomes the definition's flags, where kAttrDefList and its
  // like are tested.
  flags = keywordFlags & 0xFF;
  return true;
}

// A kind of 0 means a default value without a keyword. Of the keywords, only #FIXED is followed by
// a value; the others return with value null.
bool SgmlParser::ReadDefaultValue(int declared, int flags, int& kind, CountedRef<Atom>& value) {
  kind = 0;
  value = nullptr;
  int c = SkipSeparators();
  if (c == '#') {
    kind = ReadKeyword();
    if (stop_) return false;
    if (!(ReservedNameFlags(kind) & kReservedFlagDefault)) {
      Report(ParseMsg::kBadAttrDefault, name_.c_str());
      return false;
    }
    if (kind != kReservedFixed) return true;
    c = SkipSeparators();
  }
  // The same three kinds that ValueFolded exempts. ParseAttrValue compares a tag's value with this
  // default byte by byte, so both must be folded alike and, below, have their lists normalized
  // alike.
  bool keepCase = declared == kReservedCdata || declared == kReservedEntity ||
                  declared == kReservedEntities;
  std::string text;
  if (SgmlClassOf(static_cast<unsigned char>(c)) == kSgmlClassLiteral) {
    ReadLiteral(c, true);
    text = literal_;
    if (!keepCase) {
      for (char& ch : text) {
        unsigned char mapped = nameMap_[static_cast<unsigned char>(ch)];
        // A zero entry marks a character outside names, such as a space, which stays as it is.
        if (mapped) ch = static_cast<char>(mapped);
      }
    }
  } else {
    PushBack(c);
    if (!(keepCase ? ReadRawName() : ReadName())) return false;
    text = name_;
  }
  if (stop_) return false;
  if (flags & kAttrDefList) NormalizeList(text);
  // An empty default leaves value null, which HasGivenDefault treats as no default.
  if (!text.empty()) value = Atom::Intern(EngineNameTable(), text.data(), text.size());
  return true;
}

}  // namespace vm
