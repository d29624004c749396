// Attribute codes.
#include "api/AttrCodes.h"

#include "core/Atom.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/SgmlTables.h"

namespace vm {
namespace {

// One table pairs reserved-name codes with the API's attribute codes, and two linear scans read it
// in opposite directions, so a new row serves both. The other two functions switch on a
// definition's default kind and otherwise fall back to its default value, one answering text and
// the other a word.
struct CodePair {
  int reserved;
  VmWord code;
};

// Both scans stop at the first match, so a code repeated in either column would break the round
// trip, as from kReservedId to VM_ATTR_ID and back.
constexpr CodePair kValueCodes[] = {
    {kReservedToken, VM_ATTR_NAME_GROUP}, {kReservedCdata, VM_ATTR_CDATA},
    {kReservedEntity, VM_ATTR_ENTITY},    {kReservedEntities, VM_ATTR_ENTITIES},
    {kReservedId, VM_ATTR_ID},            {kReservedIdref, VM_ATTR_IDREF},
    {kReservedIdrefs, VM_ATTR_IDREFS},    {kReservedName, VM_ATTR_NAME},
    {kReservedNames, VM_ATTR_NAMES},      {kReservedNmtoken, VM_ATTR_NMTOKEN},
    {kReservedNmtokens, VM_ATTR_NMTOKENS}, {kReservedNotation, VM_ATTR_NOTATION},
    {kReservedNumber, VM_ATTR_NUMBER},    {kReservedNumbers, VM_ATTR_NUMBERS},
    {kReservedNutoken, VM_ATTR_NUTOKEN},  {kReservedNutokens, VM_ATTR_NUTOKENS},
};

}  // namespace

VmWord GetAttrValueCode(int declaredValue) {
  for (const CodePair& pair : kValueCodes) {
    if (pair.reserved == declaredValue) return pair.code;
  }
  return 0;
}

int DeclaredValueOfCode(VmWord code) {
  for (const CodePair& pair : kValueCodes) {
    if (pair.code == code) return pair.reserved;
  }
  return kReservedToken;
}

const char* AttrDefaultText(const AttrDef& def) {
  switch (def.DefaultKind()) {
    case kReservedImplied:
    case kReservedRequired:
    case kReservedCurrent:
    case kReservedConref:
    // A fixed default answers with its keyword even when it has a value; AttrDefaultWord gives the
    // value's address instead.
    case kReservedFixed:
      return ReservedNameText(def.DefaultKind());
    default:
      break;
  }
  const Atom* value = def.DefaultValue();
  return value ? value->Text() : "#ERROR";
}

VmWord AttrDefaultWord(const AttrDef& def) {
  switch (def.DefaultKind()) {
    case kReservedRequired: return VM_DEFAULT_REQUIRED;
    case kReservedConref: return VM_DEFAULT_CONREF;
    case kReservedCurrent: return VM_DEFAULT_CURRENT;
    case kReservedImplied: return VM_DEFAULT_IMPLIED;
    default: break;
  }
  // A value default, fixed or not.
  const Atom* value = def.DefaultValue();
  // A missing value reads as implied here, where AttrDefaultText answers "#ERROR".
  return value ? reinterpret_cast<VmWord>(value->Text()) : VmWord{VM_DEFAULT_IMPLIED};
}

}  // namespace vm
