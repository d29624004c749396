// The record of resource files that the stand-in loaders were asked to load, in order.
//
// Until the real CATALOG, ENTITYRC, SETUP and SDATA readers exist, their loaders only note each
// request here, so start-up can be checked: which file, in which order, with which resolver.
#pragma once

#include <string>
#include <vector>

namespace vm {

// Entries read "CATALOG <path>", "ENTITYRC <path> with resolver" or "ENTITYRC <path> without
// resolver", "SETUP <path>" (an empty path for the empty tables) and "SDATA <map> <compiled>".
std::vector<std::string>& LoadTrace();

}  // namespace vm
