// Variant unit of the single-byte engine library (Windows-1252 text).
#include "variant/Variant.h"

namespace vm {

const char* VariantVersionText() { return "@(#) Vellumat for Win32 2.10r04.17 Nov-22-1999"; }
const char* VariantFallbackFace() { return "Arial"; }
int VariantCodePage() { return 1252; }
const char* VariantSdataFolder() { return "sdata/"; }
const char* VariantHeaderFace() { return "Times New Roman"; }
int VariantHeaderSize() { return 900; }

// Single-byte text everywhere: the modules run their own code.
const DoubleByteText* VariantDoubleByteText() { return nullptr; }

}  // namespace vm
