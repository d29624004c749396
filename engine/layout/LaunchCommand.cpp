// Launch commands.
#include "layout/LaunchCommand.h"

#include "style/GenText.h"
#include "sys/PathMapping.h"

namespace vm {

namespace {

bool IsLaunchSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 26;
}

// The expansion sees the two variables as one control byte each, so that their texts (which may
// hold blanks or be long) are put in only after the split.
struct Variable {
  const char* name;
  char stand;
};
constexpr Variable kVariables[] = {{"file", '\x1e'}, {"system", '\x1f'}};

bool IsStandIn(char c) {
  for (const Variable& variable : kVariables)
    if (variable.stand == c) return true;
  return false;
}

std::string ProgramOf(std::string program) {
  if (program.find_first_of("/\\") == std::string::npos) return program;  // looked up along PATH
  std::optional<std::string> mapped = sys::MapFilePath(program);
  return mapped ? *mapped : program;
}

}  // namespace

std::optional<std::vector<std::string>> LaunchTemplateExpand(std::string_view launchText,
                                                             ElemNode* holder,
                                                             const AttrValue* const* values,
                                                             const AttrDefSet* defs,
                                                             const LaunchVarTable& variables) {
  size_t at = 0;
  std::string program;
  while (at < launchText.size() && !IsLaunchSeparator(launchText[at])) {
    if (launchText[at] == '\\' && at + 1 < launchText.size() && launchText[at + 1] == '\\') ++at;
    program += launchText[at++];
  }
  while (at < launchText.size() && IsLaunchSeparator(launchText[at])) ++at;
  std::vector<std::string> argv{ProgramOf(std::move(program))};
  if (at >= launchText.size()) return argv;

  // Stand-in bytes written into the LAUNCH text itself are not variables.
  std::string rest;
  for (char c : launchText.substr(at))
    if (!IsStandIn(c)) rest += c;
  Dictionary standIns(8);
  for (const Variable& variable : kVariables) {
    const char text[2] = {variable.stand, 0};
    DictDefine(standIns, variable.name, text);
  }
  std::string expanded = GenTextExpand(rest, nullptr, holder, values, defs, &standIns);
  // The expander cuts at its limit (adding "..." or not): a cut command could run the wrong file.
  if (expanded.size() >= kGenTextPlainLimit) return std::nullopt;

  // An argument made only of variables with no value (an entity without a file) is left out:
  // an empty argument would reach the program as a name of nothing.
  std::string argument;
  bool inArgument = false;
  for (char c : expanded) {
    if (IsLaunchSeparator(c)) {
      if (inArgument && !argument.empty()) argv.push_back(std::move(argument));
      argument.clear();
      inArgument = false;
      continue;
    }
    inArgument = true;
    bool standIn = false;
    for (const Variable& variable : kVariables) {
      if (c != variable.stand) continue;
      const char* value = DictLookup(variables, variable.name);
      argument += value ? value : "?";
      standIn = true;
    }
    if (!standIn) argument += c;
  }
  if (inArgument && !argument.empty()) argv.push_back(std::move(argument));
  return argv;
}

}  // namespace vm
