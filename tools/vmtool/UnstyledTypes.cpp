/*
 * Walks a subtree depth first and counts, by type name, the elements for which the sheet finds no
 * style, then turns the ordered map into the text report.
 */
#include "UnstyledTypes.h"

#include <map>
#include <vector>

#include "core/Atom.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "style/StyleSheet.h"

namespace vmtool {

std::string UnstyledTypes(vm::ElemNode* root, const vm::StyleSheet& sheet) {
  std::map<std::string, int> counts;
  // Real manuals nest deeply enough that the walk keeps its own stack.
  std::vector<vm::ElemNode*> pending;
  if (root) pending.push_back(root);
  while (!pending.empty()) {
    vm::ElemNode* element = pending.back();
    pending.pop_back();
    if (!sheet.FindStyle(element)) ++counts[element->Type()->Name()->Text()];
    // Children come off the stack last first; the order is harmless, since only totals are kept.
    for (vm::ElemNode* child = element->FirstChild(); child; child = child->NextSibling())
      pending.push_back(child);
  }
  std::string out;
  for (const auto& [name, count] : counts) out += name + " " + std::to_string(count) + "\n";
  return out;
}

}  // namespace vmtool
