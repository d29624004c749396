// Fuzz target of documents that load documents: the input, split at NUL bytes, is up to four
// files /fuzz/0.sgm to /fuzz/3.sgm (a name below /fuzz/ opens the part its first digit names,
// part 0 without one), and /fuzz/0.sgm is loaded through the context's document loader. Their
// DOCWEB instructions load the next as webs, whose own DOCWEB load more, back to one still being
// parsed; SUBDOC and SGML text entities name the others too. The load must end; once its one use
// goes, no document stays loaded and no web the documents opened stays open.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/MemInStream.h"
#include "web/WebFactory.h"
#include "web/WebList.h"

namespace vm::fuzz {
namespace {

constexpr size_t kParts = 4;

class ChainContext : public FuzzContext {
 public:
  ChainContext(const uint8_t* data, size_t size) : FuzzContext(data, size) {
    size_t start = 0;
    for (size_t i = 0; i <= size && parts_.size() < kParts; ++i) {
      if (i == size || (data[i] == 0 && parts_.size() + 1 < kParts)) {
        parts_.push_back({data + start, i - start});
        start = i + 1;
      }
    }
  }

  std::unique_ptr<InStream> OpenInput(ExtId* entity, const char* path) override {
    const std::string name = path ? std::string(path) : entity ? entity->GetPath().value_or("") : "";
    if (name.rfind("/fuzz/", 0) != 0) return nullptr;
    size_t part = 0;
    for (size_t i = 6; i < name.size(); ++i) {
      if (name[i] >= '0' && name[i] <= '9') {
        part = static_cast<size_t>(name[i] - '0') % parts_.size();
        break;
      }
    }
    return std::make_unique<MemInStream>(parts_[part].first, parts_[part].second, entity);
  }

 private:
  std::vector<std::pair<const uint8_t*, size_t>> parts_;
};

size_t Count(const OwnerList& list) {
  size_t count = 0;
  for (OwnerListItem* item = list.First(); item; item = item->Next()) ++count;
  return count;
}

}  // namespace

int FuzzDocWebChain(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  ChainContext context(data, size);
  context.CompleteSetup();
  DocLoader* loader = context.GetDocLoader();
  CountedRef<ExtId> id = MakeCounted<ExtId>(nullptr, nullptr, nullptr, "/fuzz/0.sgm", nullptr, 0);
  {
    CountedRef<SgmlDoc> doc = loader->FindOrLoad(id.Get());
    // Loaded once: asked again, the loader answers the same document.
    if (doc && loader->FindOrLoad(id.Get()).Get() != doc.Get()) std::abort();
  }
  if (Count(*loader) != 0) std::abort();
  WebList* webs = context.Webs().OpenWebs();
  if (webs && !webs->Webs().empty()) std::abort();
  return 0;
}

}  // namespace vm::fuzz
