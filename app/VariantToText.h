// The text of a database value, as the viewer shows and compares it.
#pragma once

#include <string>

#include "afx/Variant.h"

namespace trevik {

std::string VariantToText(const vm::afx::Variant& value);

}  // namespace trevik
