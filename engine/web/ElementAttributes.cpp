// Attribute choices: 'name="value" [KEYWORD] #CONREF'.
#include "web/ElementAttributes.h"

#include <set>
#include <string>
#include <string_view>

#include "core/Atom.h"
#include "core/StrFormat.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrDefSet.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/SgmlTables.h"
#include "view/ChoiceList.h"

namespace vm {

namespace {

// Values are cut here in the list.
constexpr size_t kShownValueMax = 100;

// The declared value's keyword (none for a name-token group) and a CONREF default.
std::string Qualifiers(const AttrDef* def) {
  std::string text;
  if (!def) return text;
  // A name-token group has no single keyword to show, so the brackets are left out.
  if (!def->Group()) {
    if (const char* keyword = ReservedNameText(def->DeclaredValue())) {
      text += " [";
      text += keyword;
      text += "]";
    }
  }
  if (def->DefaultKind() == kReservedConref) text += " #CONREF";
  return text;
}

std::string Assignment(const char* name, std::string_view value) {
  // The cut counts bytes and falls inside the quotes: a value of 150 shows its first 100 and still
  // ends in a quote. Shorter values are shown whole.
  return std::string(name) + "=\"" + std::string(value.substr(0, kShownValueMax)) + "\"";
}

// Keeps a bare pointer and builds its text only when asked, so the element's values must outlive
// the list.
class AttrValueChoice : public ChoiceItem {
 public:
  explicit AttrValueChoice(const AttrValue* value) : value_(value) {}
  std::string Describe() const override {
    return Assignment(value_->NameText(), std::string_view(value_->ValueText(), value_->ValueLength())) +
           Qualifiers(value_->Def());
  }

 private:
  const AttrValue* value_;
};

class AttrDefChoice : public ChoiceItem {
 public:
  explicit AttrDefChoice(const AttrDef* def) : def_(def) {}
  std::string Describe() const override {
    Atom* value = def_->DefaultValue();
    // A definition with no default value shows its name and <IMPLIED> in place of an assignment.
    std::string text = value ? Assignment(def_->NameText(), std::string_view(value->Text(), value->Length()))
                             : std::string(def_->NameText()) + " <IMPLIED>";
    return text + Qualifiers(def_);
  }

 private:
  const AttrDef* def_;
};

}  // namespace

// Lists the element's own values first, then the definitions it has no value for. The caller gets
// a new list, or null without an element.
ChoiceList* ListElementAttributes(SgmlDoc*, ElemNode* element, const char* captionFormat) {
  if (!element) return nullptr;
  std::string caption;
  StrFormatAppend(caption, captionFormat, element->TypeNameText());
  auto* list = new ChoiceList(caption.c_str());
  // Names already shown with a value; a definition of the same name is skipped below, so an
  // attribute set on the element does not appear again with its default.
  std::set<std::string> named;
  if (AttrValue* const* values = element->GetAttrs()) {
    // The array ends with a null pointer.
    for (; *values; ++values) {
      list->Append(new AttrValueChoice(*values));
      named.insert((*values)->NameText());
    }
  }
  const AttrDefSet& defs = element->Type()->Attrs();
  for (size_t i = 0; i < defs.Count(); ++i) {
    const AttrDef* def = defs.GetAt(i);
    if (def && named.count(def->NameText()) == 0) list->Append(new AttrDefChoice(def));
  }
  return list;
}

}  // namespace vm
