// Launch commands of SETUP entries: a LAUNCH text turned into the argument vector of the program
// that an entity's launch icon runs. Nothing goes through a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DictEntry.h"

namespace vm {

class AttrDefSet;
class AttrValue;
class ElemNode;

// The variables a launch text's escapes read: "file" (the entity's local file) and "system" (its
// resolved path).
class LaunchVarTable : public Dictionary {
 public:
  LaunchVarTable() : Dictionary(8) {}
};

// The program part of the text (up to its first separator; "\\" gives one backslash) is
// argument 0, a Windows-style path mapped to the file here. The rest is expanded as generated
// text for the reference's holder, with the entity's data attribute values and its notation's
// definitions, and split at blanks, except that the text of "file" and "system" always stays
// part of one argument. None when the expansion was cut (nothing must run then).
std::optional<std::vector<std::string>> LaunchTemplateExpand(std::string_view launchText,
                                                             ElemNode* holder,
                                                             const AttrValue* const* values,
                                                             const AttrDefSet* defs,
                                                             const LaunchVarTable& variables);

}  // namespace vm
