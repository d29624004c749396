// Variant unit of the double-byte engine library (Shift-JIS text).
#include "variant/Variant.h"

namespace vm {

const char* VariantVersionText() { return "@(#) Vellumat-J for Win32 2.10r04.17 Nov-22-1999"; }
const char* VariantFallbackFace() { return "System"; }
int VariantCodePage() { return 932; }
const char* VariantSdataFolder() { return "sdata/cp932/"; }
const char* VariantHeaderFace() { return "System"; }
int VariantHeaderSize() { return 1200; }

// VariantDoubleByteText() comes from the dbcs module, which joins only this library.

}  // namespace vm
