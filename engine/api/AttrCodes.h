// The attribute codes of the API: declared values and defaults as hosts read them.
#pragma once

#include "api/Vellumat.h"

namespace vm {

class AttrDef;

// The VM_ATTR_* code of a declared value (a reserved-name code, 0 for a name-token group);
// 0 for a code that no attribute declares.
VmWord GetAttrValueCode(int declaredValue);
// VM_DEFAULT_REQUIRED, _CONREF or _CURRENT, else the address of the default value's text (the
// definition keeps it), else VM_DEFAULT_IMPLIED.
VmWord AttrDefaultWord(const AttrDef& def);

}  // namespace vm
