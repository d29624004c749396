// The webs' factory while the webs are not built.
#include "web/WebFactory.h"

#include <cassert>

namespace vm {

namespace {

class NoWebs final : public WebFactory {
 public:
  void AttachDocument(SgmlDoc*) override {}
  Web* FindWeb(ExtId*) override { return nullptr; }
  Web* AddWebFromDocument(SgmlDoc*, ExtId*) override {
    assert(!"no webs are built: a web was asked for");
    return nullptr;
  }
  void DeleteWeb(Web*) override {}
};

}  // namespace

std::unique_ptr<WebFactory> NewWebFactory() { return std::make_unique<NoWebs>(); }

}  // namespace vm
