// How a vmtool command reads its arguments.
#include "ToolOptions.h"

#include <cstdlib>
#include <cstring>

namespace vmtool {

bool ReadNumber(const char* text, int low, int high, int& value, int base) {
  char* end = nullptr;
  long number = std::strtol(text, &end, base);
  if (end == text || *end != '\0' || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

ToolOption FlagOption(const char* name, bool& set) {
  return {name, false, [&set](const char*) { return set = true; }};
}

ToolOption TextOption(const char* name, const char*& value) {
  return {name, true, [&value](const char* given) {
            value = given;
            return true;
          }};
}

ToolOption TextOption(const char* name, std::string& value) {
  return {name, true, [&value](const char* given) {
            value = given;
            return true;
          }};
}

ToolOption CatalogOption(std::vector<std::string>& catalogs) {
  return {"--catalog", true, [&catalogs](const char* file) {
            catalogs.push_back(file);
            return true;
          }};
}

ToolOption EntityRcOption(std::string& entityRc) { return TextOption("--entityrc", entityRc); }

bool ReadToolArguments(int argc, char** argv, std::span<const ToolOption> options,
                       const std::function<bool(const char* argument)>& operand) {
  for (int i = 0; i < argc; ++i) {
    const char* argument = argv[i];
    const ToolOption* named = nullptr;
    for (const ToolOption& option : options) {
      if (std::strcmp(argument, option.name) == 0 && (!option.hasValue || i + 1 < argc)) {
        named = &option;
        break;
      }
    }
    if (!named) {
      if (!operand(argument)) return false;
    } else if (!named->take(named->hasValue ? argv[++i] : nullptr)) {
      return false;
    }
  }
  return true;
}

bool OptionShaped(const char* argument) { return argument[0] == '-' && argument[1] == '-'; }

bool DashShaped(const char* argument) { return argument[0] == '-' && argument[1] != '\0'; }

bool FillNextSlot(const char* argument, std::initializer_list<const char**> slots) {
  for (const char** slot : slots) {
    if (!*slot) {
      *slot = argument;
      return true;
    }
  }
  return false;
}

}  // namespace vmtool
