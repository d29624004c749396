// Operands of compiled conditions.
#include "style/CondOperand.h"

#include <cstring>

#include "sgml/model/AttrDefSet.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "style/StyleHost.h"

namespace vm {

// Answers the text of a condition's operand, for an element or for an entity reference, with a
// null pointer for no value. A path walks the element tree and reads an attribute or the type name
// where it stops. A call answers "outmode" from the display and passes other names to the style
// host.
const char* CondOperand::EvalElement(SgmlDoc*, ElemNode*, DisplayNode*) { return nullptr; }

const char* CondOperand::EvalEntity(Entity*, SgmlDoc*, ElemNode*, DisplayNode*) {
  return nullptr;
}

// A step that leads off the tree makes element null, which ends the walk and gives no value.
const char* CondPath::ValueAt(ElemNode* element, size_t firstStep) const {
  for (size_t i = firstStep; element && i < steps_.size(); ++i) {
    switch (steps_[i]) {
      case CondStep::kPar: element = element->Parent(); break;
      case CondStep::kPrev: element = element->PrevSibling(); break;
      case CondStep::kNext: element = element->NextSibling(); break;
      case CondStep::kChild: element = element->FirstChild(); break;
    }
  }
  if (!element) return nullptr;
  return attribute_ ? element->GetAttrByAtom(attribute_.Get()) : element->TypeNameText();
}

const char* CondPath::EvalElement(SgmlDoc*, ElemNode* element, DisplayNode*) {
  return ValueAt(element, 0);
}

const char* CondPath::EvalEntity(Entity* entity, SgmlDoc*, ElemNode* holder, DisplayNode*) {
  // Without steps the path means the entity itself, so only an attribute can be read: its data
  // attributes are searched, together with the notation's definitions if it has a notation.
  if (steps_.empty()) {
    if (!entity || !attribute_) return nullptr;
    Notation* notation = entity->GetNotation();
    return SgmlFindAttrValueByAtom(attribute_.Get(), entity->GetDataAttrs(),
                                   notation ? &notation->Attrs() : nullptr);
  }
  // The reference sits inside its holder, so only a walk that starts upwards leads anywhere.
  if (steps_.front() != CondStep::kPar) return nullptr;
  // The first PAR is used up by going from the reference to its holder, so PAR/PREV reads the
  // holder's previous sibling.
  return ValueAt(holder, 1);
}

std::vector<const char*> CondCall::HostArgs() const {
  // Drops the earliest arguments over the limit: of 70, first is 6 and indices 6 to 69 are passed.
  size_t first = args_.size() > kMaxHostArgs ? args_.size() - kMaxHostArgs : 0;
  std::vector<const char*> texts;
  texts.reserve(args_.size() - first);
  for (size_t i = first; i < args_.size(); ++i) texts.push_back(args_[i].Text());
  return texts;
}

// A mode that does not match gives null, but a missing or unknown mode gives "0", which still
// counts as a value in a bare presence test. Mode names are case-sensitive.
const char* CondCall::OutMode(DisplayNode* display) const {
  const CondArg* mode = FirstArg();
  if (!mode) return "0";
  const char* arg = mode->Text();
  if (std::strcmp(arg, "print") == 0) {
    return CurrentStyleHost().RootDisplayKind(display) == 4 ? "1" : nullptr;
  }
  if (std::strcmp(arg, "online") == 0) {
    int kind = CurrentStyleHost().RootDisplayKind(display);
    return kind >= 1 && kind <= 3 ? "1" : nullptr;
  }
  if (std::strcmp(arg, "ascii") == 0) return display ? nullptr : "1";
  return "0";
}

const char* CondCall::Eval(SgmlDoc* document, ElemNode* element, Entity* entity,
                           DisplayNode* display) {
  if (std::strcmp(Name(), "outmode") == 0) return OutMode(display);
  // Kept in the node because the returned pointer refers into it; a local string would leave that
  // pointer dangling.
  lastAnswer_ = CurrentStyleHost().HostEvalFunction(*this, document, element, entity);
  return lastAnswer_ ? lastAnswer_->c_str() : nullptr;
}

const char* CondCall::EvalElement(SgmlDoc* document, ElemNode* element, DisplayNode* display) {
  return Eval(document, element, nullptr, display);
}

const char* CondCall::EvalEntity(Entity* entity, SgmlDoc* document, ElemNode* holder,
                                 DisplayNode* display) {
  return Eval(document, holder, entity, display);
}

}  // namespace vm
