// Fuzz target of launch commands: the input is "value NUL file NUL launch text"; the value
// becomes the TYPE data attribute read through "\att(TYPE)", the file the "file" variable, and
// the text is turned into an argument vector for the entity reference of a small document. The
// vector must be well formed, and nothing may ever run.
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "StyleFuzzDoc.h"
#include "layout/LaunchCommand.h"
#include "sgml/model/AttrDefSet.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "sys/Process.h"

namespace vm::fuzz {
namespace {

std::string_view NextPart(std::string_view& input) {
  size_t nul = input.find('\0');
  std::string_view part = input.substr(0, nul);
  input = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  return part;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 26; }

}  // namespace

int FuzzLaunch(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  static const bool noLaunch = [] {
    sys::SetLauncher([](const std::vector<std::string>&) -> int { std::abort(); });
    return true;
  }();
  (void)noLaunch;
  SgmlDoc* doc = StyleFuzzDoc();
  ElemNode* ref = StyleFuzzRefNode();
  if (!doc || !ref) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string value(NextPart(input));
  const std::string file(NextPart(input));
  std::string_view launchText = input.empty() ? std::string_view(value) : input;

  ElemNode* para = ref->Parent();
  const AttrDefSet& defs = para->Type()->Attrs();
  if (!defs.Find("TYPE")) return 0;
  AttrValueArray values = NewAttrValueArray(1);
  values[0] = new AttrValue(defs.Find("TYPE"), value);
  LaunchVarTable variables;
  DictDefine(variables, "file", file.c_str());
  DictDefine(variables, "system", value.c_str());

  for (int withEntity = 0; withEntity < 2; ++withEntity) {
    Entity* entity = ref->GetEntity();
    Notation* notation = entity ? entity->GetNotation() : nullptr;
    auto argv = withEntity
                    ? LaunchTemplateExpand(launchText, para, entity ? entity->GetDataAttrs() : nullptr,
                                           notation ? &notation->Attrs() : nullptr, variables)
                    : LaunchTemplateExpand(launchText, para, values, &defs, variables);
    if (!argv) continue;
    if (argv->empty()) std::abort();
    // Only argument 0 may be empty, and no argument holds a separator unless a variable put it
    // there.
    for (size_t i = 1; i < argv->size(); ++i) {
      const std::string& arg = (*argv)[i];
      if (arg.empty()) std::abort();
      for (char c : arg)
        if (IsSeparator(c) && file.find(c) == std::string::npos && value.find(c) == std::string::npos)
          std::abort();
    }
  }
  DeleteAttrValues(values, false);
  return 0;
}

}  // namespace vm::fuzz
