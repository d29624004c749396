// Documents for tests from a compact description.
#include "support/DocBuilder.h"

#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/Atom.h"
#include "core/CharTable.h"
#include "core/EngineGlobals.h"
#include "core/PagedText.h"
#include "core/TempPagedText.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"

namespace vm::test {

namespace {

// An element whose end tag is still to come. lastChild is null until its first child is linked.
struct Open {
  ElemNode* node;
  ElemNode* lastChild;
};

struct PendingAttr {
  std::string name;
  std::string value;
};

// Reads the description once from left to right. at_ counts characters of the description and
// position_ characters of the document text; tags move only the first, so "<P>ab</P>" makes P run
// from 0 to 2. open_ is the path from the root to the innermost open element.
class Builder {
 public:
  Builder(Dtd& dtd, SgmlDoc& doc, std::string_view text) : dtd_(dtd), doc_(doc), in_(text) {}

  ElemNode* Run() {
    if (!doc_.Text()) doc_.SetText(MakeCounted<TempPagedText>());
    doc_.CreateIdIndex();
    // A new document records the types it uses afresh, as each parse does.
    for (ElementType* t = dtd_.FirstElemType(); t; t = dtd_.NextElemType()) t->SetUsed(0);
    doc_.BeginBuild();
    while (at_ < in_.size()) Step();
    if (!open_.empty()) throw std::runtime_error("unclosed element in description");
    // Prolog instructions are added only now, so their text lies behind the content wherever the
    // description had them and moves no element's position.
    for (auto& [kind, text] : prolog_) AppendRange(kind, text);
    doc_.EndBuild();
    return doc_.Root();
  }

 private:
  void Step() {
    char c = in_[at_];
    if (c == '<' && at_ + 1 < in_.size() && in_[at_ + 1] == '/') {
      EndTag();
    } else if (c == '<') {
      StartTag();
    } else if (c == '{') {
      Brace();
    } else {
      PutText(c);
      ++at_;
    }
  }

  // Adds one character and keeps position_ in step with the text. A separator character alone does
  // not give the open element content.
  void PutText(char c) {
    doc_.Text()->PutChar(static_cast<uint8_t>(c));
    ++position_;
    if (!open_.empty() && !IsSeparatorChar(static_cast<unsigned char>(c))) ClearNoContent();
  }

  void ClearNoContent() {
    ElemNode* e = open_.back().node;
    e->SetFlags(e->Flags() & ~kNodeNoContent);
  }

  // The name in the end tag is not looked at: the innermost open element is closed, and its end is
  // the position after its last character.
  void EndTag() {
    size_t close = in_.find('>', at_);
    at_ = close + 1;
    Open top = open_.back();
    open_.pop_back();
    top.node->SetEnd(position_);
  }

  std::string Name() {
    size_t start = at_;
    while (at_ < in_.size() && (std::isalnum(static_cast<unsigned char>(in_[at_])) ||
                                std::strchr("#.-_:", in_[at_]))) {
      ++at_;
    }
    return std::string(in_.substr(start, at_ - start));
  }

  void SkipBlanks() {
    while (at_ < in_.size() && in_[at_] == ' ') ++at_;
  }

  std::string Value() {
    if (in_[at_] == '"') {
      size_t close = in_.find('"', at_ + 1);
      std::string value(in_.substr(at_ + 1, close - at_ - 1));
      at_ = close + 1;
      return value;
    }
    size_t start = at_;
    while (at_ < in_.size() && in_[at_] != ' ' && in_[at_] != '>') ++at_;
    return std::string(in_.substr(start, at_ - start));
  }

  ElementType* TypeFor(const std::string& name) {
    ElementType* type = dtd_.FindElemType(name.c_str());
    if (!type) {
      type = ElementType::FindOrCreate(dtd_.ElemTypes(),
                                       Atom::Intern(EngineNameTable(), name.c_str()).Get());
    }
    if (!type->Used()) {
      type->SetUsed(1);
      doc_.AddElemTypeUse(type);
    }
    return type;
  }

  void StartTag() {
    ++at_;
    std::string name = Name();
    std::vector<PendingAttr> attrs;
    for (SkipBlanks(); in_[at_] != '>'; SkipBlanks()) {
      std::string attr = Name();
      // Attribute names are looked up in capitals, so type=x finds TYPE; element names and values
      // stay as written.
      for (char& ch : attr) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      ++at_;  // '='
      attrs.push_back({attr, Value()});
    }
    ++at_;
    Link(MakeNode(TypeFor(name), attrs));
  }

  // Picks the node class by what the attributes say: none gives a plain node, HYTIME=HOTSPOT a
  // hotspot, an ID value an ID node, and anything else an attribute node. The hotspot test comes
  // first, so a hotspot with an ID is still a hotspot.
  ElemNode* MakeNode(ElementType* type, const std::vector<PendingAttr>& attrs) {
    DocArena& arena = doc_.GetArena();
    if (attrs.empty()) return ElemNode::Make(arena, type, position_);
    AttrValueArray values = NewAttrValueArray(arena, attrs.size());
    const char* id = nullptr;
    bool hotspot = false;
    for (size_t i = 0; i < attrs.size(); ++i) {
      AttrDef* def = type->Attrs().Find(attrs[i].name.c_str());
      // An attribute the type does not declare is added to it, so that each value has a definition
      // to point at.
      if (!def) def = AttrDefSet::AddUndeclared(type->Attrs(), attrs[i].name.c_str(), dtd_);
      const std::string& text = attrs[i].value;
      values[i] = ArenaAttrValue::Make(
          arena, def, Atom::Intern(EngineNameTable(), text.data(), text.size()).Get());
      if (def->Flags() & kAttrDefId) id = values[i]->ValueText();
      if (attrs[i].name == "HYTIME" && attrs[i].value == "HOTSPOT") hotspot = true;
    }
    if (hotspot) {
      auto* node = HotspotElemNode::Make(arena, type, position_, values,
                                         id ? id : HotspotElemNode::kNoId);
      // kNoId is only a filler, so a hotspot without an ID stays out of the index.
      if (id) doc_.IdIndex()->Insert(&node->Key());
      return node;
    }
    if (id) {
      auto* node = IdElemNode::Make(arena, type, position_, values, id);
      doc_.IdIndex()->Insert(&node->Key());
      return node;
    }
    return AttrElemNode::Make(arena, type, position_, values);
  }

  // Links the node as the last child of the innermost open element (or as the root) and opens
  // it. The last child is kept at hand: wide trees must not walk their sibling chains.
  void Link(ElemNode* node) {
    if (open_.empty()) {
      if (doc_.Root()) throw std::runtime_error("two roots in description");
      doc_.SetRoot(node);
    } else {
      Open& parent = open_.back();
      if (parent.lastChild) {
        parent.lastChild->InsertAfter(node);
      } else {
        parent.node->AppendChild(node);
      }
      parent.lastChild = node;
      // Must come before the push below, while the parent is still the innermost open element; the
      // push may also move the vector and leave the reference parent dangling.
      ClearNoContent();
    }
    open_.push_back({node, nullptr});
  }

  void Brace() {
    size_t close = in_.find('}', at_);
    std::string body(in_.substr(at_ + 1, close - at_ - 1));
    at_ = close + 1;
    if (body == "LF" || body == "TAB") {
      // The mark is made before the blank is put, so it stands at the blank that takes its place
      // in the text.
      doc_.Marks().Append(new TextMark(body == "LF" ? TextMark::kLineEnd : TextMark::kTab,
                                       position_));
      PutText(' ');
      return;
    }
    size_t colon = body.find(':');
    std::string tag = body.substr(0, colon);
    std::string text = body.substr(colon + 1);
    if (tag == "PI") {
      AppendRange(TextMark::kContentPi, text);
    } else if (tag == "P7" || tag == "P8" || tag == "P9") {
      // P7, P8 and P9 become kPrologPiBefore plus 0, 1 and 2, and wait in prolog_ until Run has
      // read everything.
      prolog_.emplace_back(TextMark::kPrologPiBefore + (tag[1] - '7'), text);
    } else if (tag == "ENT") {
      EntityRef(text);
    } else {
      throw std::runtime_error("unknown brace in description: " + body);
    }
  }

  void AppendRange(int kind, const std::string& text) {
    // The range is fixed before the text is added, since position_ moves with each character:
    // "abc" at 5 covers 5 to 8, the end not included. The text bypasses PutText, so an instruction
    // does not count as content.
    auto* mark = new RangeMark(kind, position_, position_ + static_cast<int64_t>(text.size()));
    doc_.Marks().Append(mark);
    if (kind >= TextMark::kPrologPiBefore && !doc_.FirstPrologMark()) doc_.SetFirstPrologMark(mark);
    for (char c : text) {
      doc_.Text()->PutChar(static_cast<uint8_t>(c));
      ++position_;
    }
  }

  void EntityRef(const std::string& name) {
    Entity* entity = doc_.FindEntity(name.c_str());
    // The entity must be in the document already and have a notation, whose name gives the element
    // type: CGM becomes #CGM, sharing the notation's attributes.
    if (!entity || !entity->GetNotation()) throw std::runtime_error("no data entity " + name);
    Notation* notation = entity->GetNotation();
    ElementType* type = TypeFor(std::string("#") + notation->Name());
    AttrDefSet::ShareFrom(type->Attrs(), notation->Attrs());
    auto* node = EntityRefNode::Make(doc_.GetArena(), type, position_, entity);
    Link(node);
    node->SetFlags(node->Flags() & ~kNodeNoContent);
    doc_.Marks().Append(new EntityRefMark(position_, notation, entity));
    PutText(' ');
    // Link opened the node and no end tag will close it, so it is taken off here. It covers
    // exactly one character, the blank.
    open_.pop_back();
    node->SetEnd(position_);
  }

  Dtd& dtd_;
  SgmlDoc& doc_;
  std::string_view in_;
  size_t at_ = 0;
  int64_t position_ = 0;
  std::vector<Open> open_;
  std::vector<std::pair<int, std::string>> prolog_;
};

}  // namespace

// Throws std::runtime_error for an unclosed element, a second root, an unknown brace or an entity
// without a notation.
ElemNode* BuildDoc(Dtd& dtd, SgmlDoc& doc, std::string_view description) {
  return Builder(dtd, doc, description).Run();
}

// Writes type, range, ID and children: "<A>x<B>y</B></A>" gives "A[0,2](B[1,2])". The explicit
// stack keeps deep trees off the call stack.
std::string DumpTree(const ElemNode* root) {
  std::string out;
  // (node, closing): a node is written on the way down and closed on the way up.
  std::vector<std::pair<const ElemNode*, bool>> stack;
  if (root) stack.emplace_back(root, false);
  while (!stack.empty()) {
    auto [node, closing] = stack.back();
    stack.pop_back();
    if (closing) {
      out += ")";
      continue;
    }
    // The root is left out of this test because it may have siblings of its own when a subtree is
    // dumped.
    if (node != root && node->PrevSibling()) out += " ";
    out += node->TypeNameText();
    out.append("[").append(std::to_string(node->Start())).append(",");
    out.append(std::to_string(node->End())).append("]");
    if (const char* id = node->GetIdValue()) out += std::string("#") + id;
    if (!node->FirstChild()) continue;
    out += "(";
    stack.emplace_back(node, true);
    std::vector<const ElemNode*> children;
    for (ElemNode* c = node->FirstChild(); c; c = c->NextSibling()) children.push_back(c);
    // Pushed last to first, so the first child is popped first; the closing entry lies under them
    // all.
    for (size_t i = children.size(); i-- > 0;) stack.emplace_back(children[i], false);
  }
  return out;
}

// Covers the node, its later siblings and all their subtrees, skipping elements without values.
// The value array ends at a null pointer.
std::string DumpValues(const ElemNode* node) {
  std::string out;
  for (; node; node = node->NextSibling()) {
    if (node->GetAttrs()) {
      out += node->TypeNameText();
      for (AttrValue* const* v = node->GetAttrs(); *v; ++v)
        out += std::string(" ") + (*v)->NameText() + "=" + (*v)->ValueText();
      out += "; ";
    }
    out += DumpValues(node->FirstChild());
  }
  return out;
}

std::string DumpText(const SgmlDoc& doc) {
  std::string text(static_cast<size_t>(doc.TextLength()), '\0');
  for (int64_t i = 0; i < doc.TextLength(); ++i) {
    const uint8_t* end;
    text[static_cast<size_t>(i)] =
        static_cast<char>(*doc.Text()->TextAt(static_cast<int32_t>(i), &end));
  }
  return text;
}

std::string DumpMarks(const SgmlDoc& doc) {
  std::string out;
  for (const TextMark* m = doc.Marks().First(); m; m = m->NextMark()) {
    if (!out.empty()) out += " ";
    out += std::to_string(m->Kind()) + "@" + std::to_string(m->Position()) + "-" +
           std::to_string(m->End());
  }
  return out;
}

}  // namespace vm::test
