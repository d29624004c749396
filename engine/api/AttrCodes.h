// The attribute codes of the API: declared values and defaults as hosts read them.
#pragma once

#include "api/Vellumat.h"

namespace vm {

class AttrDef;

// The VM_ATTR_* code of a declared value (a reserved-name code, 0 for a name-token group);
// 0 for a code that no attribute declares.
VmWord GetAttrValueCode(int declaredValue);
// The declared value (reserved-name code) of a VM_ATTR_* code; 0, a name-token group, for
// VM_ATTR_NAME_GROUP and for any code outside the list.
int DeclaredValueOfCode(VmWord code);
// VM_DEFAULT_REQUIRED, _CONREF or _CURRENT, else the address of the default value's text (the
// definition keeps it), else VM_DEFAULT_IMPLIED.
VmWord AttrDefaultWord(const AttrDef& def);
// The default as hosts read it as text: the keyword's name (IMPLIED, REQUIRED, ...), else the
// default value, else "#ERROR".
const char* AttrDefaultText(const AttrDef& def);

}  // namespace vm
