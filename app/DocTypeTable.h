// The information types a service document can be, in the order the viewer tries them, with the
// [DTD] key that names each type's element; and the reading of [DTD] logical names.
#pragma once

#include <string>

#include "VehicleDatabase.h"

namespace trevik {

struct DocTypeEntry {
  const char* key;  // the [DTD] key of the type's element
  int type;
};

inline constexpr DocTypeEntry kDocTypeTable[] = {
    {"Remove", kDocTypeRemove},
    {"Specification", kDocTypeSpecification},
    {"General_Procedures", kDocTypeGeneralProcedures},
    {"Description_and_Operation", kDocTypeDescriptionAndOperation},
    {"Diagnostics", kDocTypeDiagnostics},
    {"Invehicle", kDocTypeInvehicle},
    {"Disasmbl", kDocTypeDisasmbl},
};

// Disassembly, in vehicle, remove and general procedures: documents of steps with figures.
inline bool IsProcedureType(int type) {
  return type == kDocTypeDisasmbl || type == kDocTypeInvehicle || type == kDocTypeRemove ||
         type == kDocTypeGeneralProcedures;
}

// The element type name the profile's [DTD] section gives a logical name; empty when missing.
std::string DtdName(const std::string& key);

}  // namespace trevik
