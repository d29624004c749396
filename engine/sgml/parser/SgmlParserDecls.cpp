// The ENTITY, ATTLIST, NOTATION, SHORTREF and USEMAP declarations, and the attribute lists and
// NIDREF records applied once a DTD is read.
#include <memory>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/NameList.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/parser/SgmlParser.h"

namespace vm {

namespace {
// Reads four kinds of declaration from the parser's current input, up to the closing ">". Entities
// go into the DTD or the document and notations into the DTD, while SHORTREF and USEMAP are read
// through and leave nothing behind. The readers share the buffers name_ and literal_, which the
// next read overwrites, and give up early once stop_ is set. The two Apply methods reach only the
// element types and notations that exist when they are called, so they must follow the
// declarations.
bool IsLiteralDelimiter(int c) {
  return SgmlClassOf(static_cast<unsigned char>(c)) == kSgmlClassLiteral;
}
}  // namespace

// The byte found is consumed even when it is not ">"; nothing is put back for the caller.
void SgmlParser::ExpectDeclEnd() {
  if (stop_) return;
  if (SkipSeparators() != '>') Report(ParseMsg::kExpectedTagClose, nullptr);
}

void SgmlParser::ParseEntityDecl() {
  int c = SkipSeparators();
  bool parameter = false;
  // While paramRefsOn_ is set, "%" arrives here only if no name character follows it. "% foo"
  // therefore declares a parameter entity, while "%foo" is taken as a reference to one.
  if (c == '%') {
    parameter = true;
    c = SkipSeparators();
  }
  std::string entityName;
  if (c == '#') {
    if (ReadKeyword() != kReservedDefault) {
      if (!stop_) Report(ParseMsg::kExpectedDefault, nullptr);
      return;
    }
    entityName = "#DEFAULT";
  } else {
    PushBack(c);
    if (!ReadRawName()) return;
    // Copied, because ReadKeyword below reads into name_ too.
    entityName = name_;
  }
  c = SkipSeparators();
  int type = 0;
  if (!IsLiteralDelimiter(c)) {
    PushBack(c);
    int keyword = ReadKeyword();
    if (stop_) return;
    if (keyword == kReservedSystem || keyword == kReservedPublic) {
      ReadExternalEntity(entityName, parameter, keyword);
      return;
    }
    if (!(ReservedNameFlags(keyword) & kReservedFlagInternalType)) {
      Report(ParseMsg::kBadEntityValueSpec, name_.c_str());
      return;
    }
    type = keyword;
    c = SkipSeparators();
    if (!IsLiteralDelimiter(c)) {
      Report(ParseMsg::kExpectedQuote, nullptr);
      return;
    }
  }
  // Only CDATA text has its "&" references expanded at this point: "a&#65;b" is stored as "aAb"
  // with CDATA, and with the reference as written otherwise. The flag also picks the length limit.
  ReadLiteral(c, type == kReservedCdata);
  if (stop_) return;
  Entity* entity = new InternalEntity(entityName.c_str(), type, literal_.c_str());
  // Added before the ">" is checked, so an internal entity is defined even if its declaration ends
  // badly. An external one is added only after its ">".
  if (parameter) dtd_->AddEntity(entity);
  else doc_->AddEntity(entity);
  ExpectDeclEnd();
}

void SgmlParser::ReadExternalEntity(const std::string& entityName, bool parameter, int keyword) {
  std::string systemId, publicId;
  bool whole = ReadExtIdLits(keyword, systemId, publicId);
  if (stop_) return;
  // A cut identifier is not handed to the resolver: it resolves to nothing.
  auto* entity = new ExternalEntity(whole ? resolver_ : nullptr, BaseDirectory(),
                                    entityName.c_str(),
                                    systemId.empty() ? nullptr : systemId.c_str(),
                                    publicId.empty() ? nullptr : publicId.c_str(),
                                    parameter ? kExtParameterEntity : kExtGeneralEntity);
  if (!whole) entity->DropStorage();
  // Until it is added the entity is ours: any early return releases it.
  std::unique_ptr<ExternalEntity, void (*)(ExternalEntity*)> owned(
      entity, [](ExternalEntity* e) { e->Dispose(); });
  int c = SkipSeparators();
  // With ">" right after the identifiers, the entity keeps the type its constructor gave it and
  // has no notation.
  if (c != '>') {
    PushBack(c);
    int type = ReadKeyword();
    if (stop_) return;
    if (!(ReservedNameFlags(type) & kReservedFlagExternalType)) {
      Report(ParseMsg::kBadEntityType, name_.c_str());
      return;
    }
    entity->SetType(type);
    if (type != kReservedSubdoc) {
      // ReadName also succeeds when it finds no name and leaves name_ empty, so both results are
      // tested.
      if (!ReadName() || name_.empty()) {
        if (!stop_) Report(ParseMsg::kExpectedTagClose, nullptr);
        return;
      }
      // Must precede ReadDataAttrs, which takes the attribute definitions from the entity's
      // notation. The notation need not be declared yet; DefineNotation creates it on first
      // mention.
      entity->SetNotation(DefineNotation(name_.c_str()));
      c = SkipSeparators();
      if (c == '[') ReadDataAttrs(entity);
      else PushBack(c);
      if (stop_) return;
    }
    c = SkipSeparators();
  }
  if (c != '>') {
    Report(ParseMsg::kExpectedTagClose, nullptr);
    return;
  }
  // Released only once nothing can fail any more, just before the entity is handed to its table.
  owned.release();
  if (parameter) dtd_->AddEntity(entity);
  else doc_->AddEntity(entity);
}

void SgmlParser::ReadDataAttrs(Entity* entity) {
  // "[" attribute specification "]", read as a start tag's against the notation's data
  // attribute definitions: values folded by their declared value, undeclared names defined,
  // defaults copied.
  auto* external = static_cast<ExternalEntity*>(entity);
  Notation* notation = external->GetNotation();
  SpecValues values;
  int flags = 0;
  if (!ParseAttrSpec(notation->Attrs(), values, flags) || stop_) return;
  if (SkipSeparators() != ']') {
    if (!stop_) Report(ParseMsg::kExpectedCloseBracket, nullptr);
    return;
  }
  // An empty "[]" leaves the entity without a data attribute array.
  if (values.Empty()) return;
  AttrValueArray array = NewAttrValueArray(values.Size());
  for (size_t i = 0; i < values.Size(); ++i)
    array[i] = new AttrValue(values[i].def, std::string_view(values[i].value));
  external->SetDataAttrs(array);
}

// Finds or creates, so an entity declaration and a NOTATION declaration naming the same notation
// share one object, whichever comes first.
Notation* SgmlParser::DefineNotation(const char* name) {
  if (Notation* found = dtd_->FindNotation(name)) return found;
  return dtd_->AddNotation(MakeCounted<Notation>(name));
}

void SgmlParser::ParseNotationDecl() {
  if (!ReadName()) return;
  Notation* notation = DefineNotation(name_.c_str());
  int keyword = ReadKeyword();
  if (stop_) return;
  if (keyword != kReservedPublic && keyword != kReservedSystem) {
    Report(ParseMsg::kBadPublicId, nullptr);
    return;
  }
  std::string systemId, publicId;
  // A notation's identifiers are kept, never opened: cut ones serve as well.
  (void)ReadExtIdLits(keyword, systemId, publicId);
  if (stop_) return;
  // A system identifier of none still marks the notation declared.
  notation->SetSystemId(systemId.empty() ? nullptr : systemId.c_str());
  // Set only when given, so a declaration without a public identifier does not clear one set
  // earlier.
  if (!publicId.empty()) notation->SetPublicId(publicId.c_str());
  ExpectDeclEnd();
}

// Reads the map name, then pairs of a quoted string and a name, keeping none of them.
void SgmlParser::ParseShortrefDecl() {
  PushBack(SkipSeparators());
  if (!ReadName()) return;
  for (;;) {
    int c = SkipSeparators();
    if (stop_ || c == '>') return;
    // At the end of input SkipSeparators keeps returning 0, never ">", so without this test the
    // loop would not end.
    if (atEnd_) return;
    if (IsLiteralDelimiter(c)) ReadLiteral(c, false);
    else {
      Report(ParseMsg::kBadShortref, nullptr);
      PushBack(c);
      if (!ReadName()) return;
      // ReadName puts back a byte that starts no name; unless it is consumed here, the next round
      // meets it again and never advances.
      if (name_.empty()) ReadChar();  // a stray byte: step over it
    }
    PushBack(SkipSeparators());
    if (!ReadName()) return;
  }
}

void SgmlParser::ParseUsemapDecl() {
  int c = SkipSeparators();
  if (c == '#') {
    if (ReadKeyword() != kReservedEmpty) {
      if (!stop_) Report(ParseMsg::kExpectedEmpty, nullptr);
      return;
    }
  } else {
    PushBack(c);
    if (!ReadName()) return;
  }
  // The associated element names are optional: before ">" this gives an empty list and leaves the
  // ">" for ExpectDeclEnd.
  ReadNameOrGroup();
  ExpectDeclEnd();
}

void SgmlParser::ApplyGlobalAttrs() {
  if (stop_) return;
  if (AttrDefList* all = globalSets_[kElemAll].lists[0].Get()) {
    // NextElemType takes no argument, so the Dtd holds the walk's position; starting another walk
    // inside this loop would disturb it.
    for (ElementType* type = dtd_->FirstElemType(); type; type = dtd_->NextElemType())
      AttrDefSet::MergeShared(type->Attrs(), all);
  }
  AttrDefList* implicit = globalSets_[kNotationImplicit].lists[0].Get();
  AttrDefList* allNotations = globalSets_[kNotationAll].lists[0].Get();
  for (Notation* n : dtd_->EachNotation()) {
    // A notation known only because an entity named it gets the implicit list and then the list
    // for all notations; a declared one gets just the latter.
    if (implicit && n->NeverDeclared()) AttrDefSet::MergeDeclared(n->Attrs(), implicit);
    if (allNotations) AttrDefSet::MergeShared(n->Attrs(), allNotations);
  }
}

void SgmlParser::ApplyNidrefs() {
  if (stop_) return;
  for (const Nidref& record : nidrefs_) {
    for (ElementType* type = dtd_->FirstElemType(); type; type = dtd_->NextElemType()) {
      // A record without an element applies to every element type, and one without an attribute to
      // every IDREF attribute. Names are compared as atom pointers, not as text.
      if (record.element && type->Name() != record.element.Get()) continue;
      for (size_t i = 0; AttrDef* def = type->Attrs().GetAt(i); ++i) {
        if (!(def->Flags() & kAttrDefIdref)) continue;
        if (record.attribute && def->Name() != record.attribute.Get()) continue;
        // The IDREF flag stays set beside the new one, so several records may match the same
        // attribute without changing the result.
        def->SetFlags(def->Flags() | kAttrDefNotIdref);
      }
    }
  }
}

}  // namespace vm
