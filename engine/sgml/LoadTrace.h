// The record of the SDATA map files that the stand-in loader was asked to load, in order.
//
// Until the real SDATA reader exists, its loader only notes each request here, so start-up can
// be checked.
#pragma once

#include <string>
#include <vector>

namespace vm {

// Entries read "SDATA <map> <compiled>".
std::vector<std::string>& LoadTrace();

}  // namespace vm
