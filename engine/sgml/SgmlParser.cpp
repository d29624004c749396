// The parser's surface, with the stand-in body.
#include "sgml/SgmlParser.h"

#include <utility>

#include "sgml/Dtd.h"
#include "sgml/SgmlDoc.h"

namespace vm {

namespace {
SgmlParser::TestHook& Hook() {
  static SgmlParser::TestHook hook;
  return hook;
}
}  // namespace

SgmlParser::SgmlParser(EntityResolver* resolver, EntityRc* entityRc, Dtd* dtd, SgmlDoc* doc)
    : resolver_(resolver),
      entityRc_(entityRc),
      dtd_(dtd ? dtd->AddRef() : nullptr),
      doc_(doc ? doc->AddRef() : nullptr) {}

SgmlParser::~SgmlParser() {
  if (doc_) doc_->Release();
  if (dtd_) dtd_->Release();
}

void SgmlParser::ParseDoc(ExtId* entity, bool dtdOnly) {
  if (!dtd_) dtd_ = new Dtd;
  // The document carries the identifier it was parsed from, by which its loader finds it again.
  if (!doc_) doc_ = new SgmlDoc(entity);
  if (!Hook()) {
    stop_ = true;
    return;
  }
  Hook()(*this, entity, dtdOnly);
}

SgmlParser::TestHook SgmlParser::SetTestHook(TestHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

}  // namespace vm
