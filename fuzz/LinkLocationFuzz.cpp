// Fuzz target of link-location texts: the input is followed from the root of a fixed document
// and from one of its elements.
#include <string>

#include "FuzzTargets.h"
#include "LinkFuzzDoc.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "web/LocationLadder.h"

namespace vm::fuzz {

int FuzzLinkLocation(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  SgmlDoc* doc = LinkFuzzDoc();
  if (!doc) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  FollowLocationLadder(doc, nullptr, text.c_str());
  FollowLocationLadder(doc, doc->FindById("INNER"), text.c_str());
  return 0;
}

}  // namespace vm::fuzz
