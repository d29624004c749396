// The entity and notation family of exports: entities and notations of documents and DTD
// snapshots found by name and read (name, kind, text, notation, data attributes), and external
// entities and notations the host declares.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "VmExportBodies.h"
#include "api/AttrCodes.h"
#include "context/EntHandle.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDefSet.h"
#include "sgml/model/DtdSnapshot.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/DeclarableName.h"
#include "sgml/model/SgmlTables.h"

namespace vm {
namespace {

// What one declaration may hold, and how long a declared name may be.
constexpr size_t kMaxDeclaredAttrs = AttrDefSet::kMaxDefs;
constexpr size_t kMaxAttrNameLength = 99;

HandleRegistry& Handles() { return GetCurrentHost()->Handles(); }

Entity* EntityOf(VmHEnt ent) {
  EntHandle* handle = Handles().LookupEntHandle(HandleFromWord(ent));
  return handle ? handle->Declared() : nullptr;
}

Notation* NotationOf(VmHNot notation) {
  return Handles().LookupNotationHandle(HandleFromWord(notation));
}

Notation* EntityNotation(VmHEnt ent) {
  Entity* entity = EntityOf(ent);
  return entity ? entity->GetNotation() : nullptr;
}

// The host's code of an entity: its type, told apart by whether it is external.
VmWord EntityTypeCode(Entity& entity) {
  const bool external = entity.GetExtId() != nullptr;
  switch (entity.GetType()) {
    case 0: return external ? 9 : 1;
    case kReservedSubdoc: return 10;
    case kReservedCdata: return external ? 11 : 8;
    case kReservedSdata: return external ? 12 : 7;
    case kReservedNdata: return 13;
    case kReservedPi: return 2;
    case kReservedStarttag: return 3;
    case kReservedEndtag: return 4;
    case kReservedMs: return 5;
    case kReservedMd: return 6;
    default: return 0;
  }
}

// The readers over a notation's definitions, shared by entities and notations.
VmWord AttrCount(const Notation* notation) {
  return notation ? static_cast<VmWord>(notation->Attrs().Count()) : 0;
}

const char* AttrName(const Notation* notation, VmWord index) {
  if (!notation || index < 0) return nullptr;
  const AttrDef* def = notation->Attrs().GetAt(static_cast<size_t>(index));
  return def ? def->NameText() : nullptr;
}

const AttrDef* FindDef(const Notation* notation, const char* name) {
  return notation && name ? notation->FindAttrDef(name) : nullptr;
}

VmWord AttrType(const Notation* notation, const char* name) {
  const AttrDef* def = FindDef(notation, name);
  return def ? GetAttrValueCode(def->DeclaredValue()) : 0;
}

const char* AttrDefault(const Notation* notation, const char* name) {
  const AttrDef* def = FindDef(notation, name);
  return def ? AttrDefaultText(*def) : nullptr;
}

// The default kind and value of a declared default code: 0..3 are keywords, anything else is the
// address of the default's text.
int DefaultKindOfCode(VmWord code, CountedRef<Atom>& value) {
  switch (code) {
    case VM_DEFAULT_IMPLIED: return kReservedImplied;
    case VM_DEFAULT_REQUIRED: return kReservedRequired;
    case VM_DEFAULT_CONREF: return kReservedConref;
    case VM_DEFAULT_CURRENT: return kReservedCurrent;
    default: break;
  }
  const char* text = reinterpret_cast<const char*>(code);
  if (*text) value = Atom::Intern(EngineNameTable(), text);
  return 0;
}

// One definition of a host's declaration, its name cut to the longest a name may be.
CountedRef<AttrDef> MakeDeclaredDef(const char* name, VmWord valueCode, VmWord defaultCode) {
  const size_t length = std::min(std::strlen(name), kMaxAttrNameLength);
  CountedRef<Atom> atom = Atom::Intern(EngineNameTable(), name, length);
  const int declared = DeclaredValueOfCode(valueCode);
  const int flags = declared > kReservedToken ? ReservedNameFlags(declared) & 0xFF : 0;
  CountedRef<Atom> value;
  const int defaultKind = DefaultKindOfCode(defaultCode, value);
  return MakeCounted<AttrDef>(std::move(atom), declared, defaultKind, flags, nullptr,
                              std::move(value));
}

}  // namespace
}  // namespace vm

namespace vm::exports {

VmWord VmFindDocEnt(VmHDoc doc, const char* name) {
  SgmlDoc* document = Handles().LookupDocHandle(HandleFromWord(doc));
  if (!document || !name) return 0;
  return Handles().RegisterDocEnt(document, document->FindEntity(name));
}

VmWord VmFindDtdParamEnt(VmHDtd dtd, const char* name) {
  DtdSnapshot* snapshot = Handles().LookupDtdHandle(HandleFromWord(dtd));
  if (!snapshot || !name) return 0;
  return Handles().RegisterDtdEnt(snapshot, snapshot->FindParamEntity(name));
}

VmWord VmFindDtdEnt(VmHDtd dtd, const char* name) {
  DtdSnapshot* snapshot = Handles().LookupDtdHandle(HandleFromWord(dtd));
  if (!snapshot || !name) return 0;
  return Handles().RegisterDtdEnt(snapshot, snapshot->FindGenEntity(name));
}

VmWord VmFindDtdNotation(VmHDtd dtd, const char* name) {
  DtdSnapshot* snapshot = Handles().LookupDtdHandle(HandleFromWord(dtd));
  if (!snapshot || !name) return 0;
  Notation* notation = snapshot->FindNotation(name);
  return notation ? Handles().RegisterNotation(notation) : 0;
}

// Data attributes need a notation's definitions and a value for each name: names without a
// notation, or without a values array, declare nothing.
VmWord VmDeclareEnt(const char* name, const char* systemId, const char* publicId,
                    VmHNot notation, const char* const* attrNames,
                    const char* const* attrValues) {
  // An entity without a name could be neither found nor declared in any file.
  if (!name) return 0;
  Notation* declared = nullptr;
  if (notation) {
    declared = NotationOf(notation);
    if (!declared) return 0;
  }
  std::vector<AttrDef*> defs;
  if (attrNames && *attrNames) {
    if (!declared || !attrValues) return 0;
    for (const char* const* attr = attrNames; *attr; ++attr) {
      AttrDef* def = declared->FindAttrDef(*attr);
      if (!def || !attrValues[defs.size()]) return 0;
      defs.push_back(def);
    }
  }
  auto* entity = new ExternalEntity(GetCurrentHost()->GetCatalog(), nullptr, name, systemId,
                                    publicId, kExtGeneralEntity);
  if (declared) {
    entity->SetNotation(declared);
    entity->SetType(kReservedNdata);
  }
  if (!defs.empty()) {
    AttrValueArray values = NewAttrValueArray(defs.size());
    for (size_t i = 0; i < defs.size(); ++i)
      values[i] = new AttrValue(defs[i], std::string_view(attrValues[i]));
    entity->SetDataAttrs(values);
  }
  const uint32_t handle = Handles().RegisterEnt(entity);
  entity->Dispose();
  return handle;
}

VmWord VmDeclareNotation(const char* name, const char* publicId, const char* systemId,
                         const char* const* attrNames, const VmWord* declaredValues,
                         const VmWord* defaultCodes) {
  // A name no declaration can hold names nothing a file could declare. Definitions no file can
  // hold (a group without tokens, an empty default) are kept: a web that would write them
  // refuses to save.
  if (!name || !IsDeclarableName(name)) return 0;
  auto notation = MakeCounted<Notation>(name);
  if (publicId) notation->SetPublicId(publicId);
  if (systemId) notation->SetSystemId(systemId);
  if (attrNames) {
    std::vector<CountedRef<AttrDef>> made;
    std::vector<AttrDef*> defs;
    for (size_t i = 0; i < kMaxDeclaredAttrs && attrNames[i]; ++i) {
      CountedRef<AttrDef> def =
          MakeDeclaredDef(attrNames[i], declaredValues ? declaredValues[i] : VmWord{VM_ATTR_CDATA},
                          defaultCodes ? defaultCodes[i] : VmWord{VM_DEFAULT_IMPLIED});
      bool repeated = false;
      for (const AttrDef* kept : defs) repeated = repeated || kept->Name() == def->Name();
      if (repeated) continue;
      defs.push_back(def.Get());
      made.push_back(std::move(def));
    }
    if (!defs.empty()) {
      CountedRef<AttrDefList> list = AttrDefList::Create(defs.data(), defs.size());
      AttrDefSet::MergeDeclared(notation->Attrs(), list.Get());
    }
  }
  return Handles().RegisterNotation(notation.Get());
}

const char* VmGetEntName(VmHEnt ent) {
  Entity* entity = EntityOf(ent);
  return entity ? entity->GetName() : nullptr;
}

VmWord VmGetEntType(VmHEnt ent) {
  Entity* entity = EntityOf(ent);
  return entity ? EntityTypeCode(*entity) : 0;
}

const char* VmGetEntText(VmHEnt ent) {
  Entity* entity = EntityOf(ent);
  return entity && !entity->GetExtId() ? entity->GetText() : nullptr;
}

VmWord VmGetEntNotation(VmHEnt ent) {
  Notation* notation = EntityNotation(ent);
  return notation ? Handles().RegisterNotation(notation) : 0;
}

VmWord VmGetEntAttrCount(VmHEnt ent) { return AttrCount(EntityNotation(ent)); }

const char* VmGetEntAttrName(VmHEnt ent, VmWord index) {
  return AttrName(EntityNotation(ent), index);
}

VmWord VmGetEntAttrType(VmHEnt ent, const char* name) {
  return AttrType(EntityNotation(ent), name);
}

const char* VmGetEntAttrDefault(VmHEnt ent, const char* name) {
  return AttrDefault(EntityNotation(ent), name);
}

const char* VmGetEntAttrValue(VmHEnt ent, const char* name) {
  Entity* entity = EntityOf(ent);
  if (!entity || !name) return nullptr;
  Notation* notation = entity->GetNotation();
  return SgmlFindAttrValue(name, entity->GetDataAttrs(), notation ? &notation->Attrs() : nullptr);
}

const char* VmGetNotationName(VmHNot notation) {
  Notation* found = NotationOf(notation);
  return found ? found->Name() : nullptr;
}

VmWord VmGetNotationAttrCount(VmHNot notation) { return AttrCount(NotationOf(notation)); }

const char* VmGetNotationAttrName(VmHNot notation, VmWord index) {
  return AttrName(NotationOf(notation), index);
}

VmWord VmGetNotationAttrType(VmHNot notation, const char* name) {
  return AttrType(NotationOf(notation), name);
}

const char* VmGetNotationAttrDefault(VmHNot notation, const char* name) {
  return AttrDefault(NotationOf(notation), name);
}

}  // namespace vm::exports
