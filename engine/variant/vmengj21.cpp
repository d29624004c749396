// Variant unit of the double-byte engine library (Shift-JIS text).
#include "variant/Variant.h"

namespace vm {

const char* VariantVersionText() { return "@(#) Vellumat-J for Win32 2.10r04.17 Nov-22-1999"; }
const char* VariantFallbackFace() { return "System"; }
int VariantCodePage() { return 932; }

}  // namespace vm
