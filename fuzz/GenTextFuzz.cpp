// Fuzz target of generated text: the input is "value NUL value NUL template"; the two values
// become the specified TYPE and ID of an element of a small document, and the template is
// expanded for that element, for its entity reference and with a dictionary. The expansion must
// never pass its cap. Two bytes of the input also go through the counter formats.
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "StyleFuzzDoc.h"
#include "core/DictEntry.h"
#include "sgml/model/AttrDefSet.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "style/CounterFormat.h"
#include "style/GenText.h"

namespace vm::fuzz {
namespace {

// The next NUL-ended part of the input; the last part runs to the end.
std::string_view NextPart(std::string_view& input) {
  size_t nul = input.find('\0');
  std::string_view part = input.substr(0, nul);
  input = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
  return part;
}

void Check(const std::string& expanded) {
  if (expanded.size() > kGenTextMax) std::abort();
}

}  // namespace

int FuzzGenText(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  SgmlDoc* doc = StyleFuzzDoc();
  ElemNode* ref = StyleFuzzRefNode();
  if (!doc || !ref) return 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (size >= 2) FormatCounter(static_cast<uint16_t>(data[0] << 8 | data[1]));
  std::string_view type = NextPart(input);
  std::string_view id = NextPart(input);
  std::string_view templateText = input.empty() ? type : input;

  ElemNode* para = ref->Parent();
  const AttrDefSet& defs = para->Type()->Attrs();
  if (!defs.Find("TYPE") || !defs.Find("ID")) return 0;
  AttrValueArray values = NewAttrValueArray(2);
  values[0] = new AttrValue(defs.Find("TYPE"), type);
  values[1] = new AttrValue(defs.Find("ID"), id);
  Dictionary dictionary(8);
  DictDefine(dictionary, "name", std::string(type).c_str());
  DictDefine(dictionary, "long", std::string(300, 'd').c_str());

  Check(GenTextExpand(templateText, para, para->Parent(), values, &defs, nullptr));
  Check(GenTextExpand(templateText, para, para->Parent(), values, &defs, &dictionary));
  Entity* entity = ref->GetEntity();
  Notation* notation = entity->GetNotation();
  Check(GenTextExpand(templateText, nullptr, para, entity->GetDataAttrs(),
                      notation ? &notation->Attrs() : nullptr, &dictionary));
  DeleteAttrValues(values, false);
  return 0;
}

}  // namespace vm::fuzz
