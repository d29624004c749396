// The one walk the benchmarks make over a loaded tree: counts elements and the bytes of text they
// cover, so a run cannot skip the work and its figures can be checked against each other.
#pragma once

#include <cstdint>

#include "sgml/model/DocWalker.h"

namespace bench {

class CountingWalker : public vm::DocWalker {
 public:
  int StartElement(vm::ElemNode*) override {
    ++elements;
    return 0;
  }
  int CharacterData(vm::ElemNode*, int64_t from, int64_t to) override {
    textBytes += to - from;
    return 0;
  }
  long long elements = 0;
  long long textBytes = 0;
};

}  // namespace bench
