// Location ladders of nodes and text gaps.
#include "web/LocationLadder.h"

#include <vector>

#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {
namespace {

// The node's number among its parent's places, counted as the sibling moves walk them: the
// leading text gap is 1, and a gap before a sibling takes a number of its own.
int PositionNumber(const ElemNode* node) {
  const ElemNode* parent = node->Parent();
  const ElemNode* child = parent->FirstChild();
  int number = parent->Start() < child->Start() ? 2 : 1;
  for (; child != node; child = child->NextSibling()) {
    const ElemNode* next = child->NextSibling();
    number += child->End() < next->Start() ? 2 : 1;
  }
  return number;
}

// The nearest element with an ID from the node up (the node itself first), else the root.
const ElemNode* LadderTop(const ElemNode* node, const char** id) {
  const ElemNode* up = node;
  for (; up; up = up->Parent()) {
    if ((*id = up->GetIdValue())) return up;
    if (!up->Parent()) break;
  }
  *id = nullptr;
  return up;
}

void WriteTop(std::string& out, const char* id) {
  if (id) {
    out += "ID(";
    out += id;
    out += ")";
  } else {
    out += "ROOT";
  }
}

void WriteNumber(std::string& out, int number) { out += " (" + std::to_string(number) + ")"; }

}  // namespace

void LadderWriteStart(std::string& out, const ElemNode* node) {
  if (!node) return;
  const char* id = nullptr;
  const ElemNode* top = LadderTop(node, &id);
  WriteTop(out, id);
  if (top == node) return;
  out += " CHILD";
  std::vector<const ElemNode*> path;
  for (const ElemNode* up = node; up != top; up = up->Parent()) path.push_back(up);
  for (auto it = path.rbegin(); it != path.rend(); ++it) WriteNumber(out, PositionNumber(*it));
}

void LadderForPosition(std::string& out, const SgmlDoc& document, int64_t position) {
  const ElemNode* element = document.ElemAt(position);
  if (!element) return;
  LadderWriteStart(out, element);
  const ElemNode* child = element->FirstChild();
  if (!child) return;
  const char* id = nullptr;
  if (LadderTop(element, &id) == element) out += " CHILD";
  int number = element->Start() < child->Start() && child->Start() < position ? 2 : 1;
  for (; child && position >= child->End(); child = child->NextSibling()) {
    const ElemNode* next = child->NextSibling();
    number += next && next->Start() > child->End() && position >= next->Start() ? 2 : 1;
  }
  WriteNumber(out, number);
}

int FollowLocationLadder(SgmlDoc*, ElemNode*, const char*) { return 0; }

}  // namespace vm
