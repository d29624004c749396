// Rules of notations.
#include "style/NotationStyle.h"

#include <string>

#include "sgml/model/Notation.h"
#include "style/StyleSheet.h"

namespace vm {

// Puts "#" before the notation's name and lets the list of that name choose the rule, so notation
// GIF reads list "#GIF".
Style* FindNotationStyle(const StyleSheet& sheet, const ElemNode* element,
                         const Notation& notation) {
  StyleList* list = sheet.FindStyleList(std::string("#") + notation.Name());
  return list ? list->MatchEntity(element) : nullptr;
}

}  // namespace vm
