// A resolver that asks a first resolver, then a second.
//
// Stand-in: it holds one use of each resolver it chains and resolves nothing itself yet.
#pragma once

#include "sgml/EntityResolver.h"

namespace vm {

class ResolverChain : public EntityResolver {
 public:
  ResolverChain(EntityResolver* first, EntityResolver* second);
  ~ResolverChain() override;

  EntityResolver* First() const { return first_; }
  EntityResolver* Second() const { return second_; }

 private:
  EntityResolver* first_;
  EntityResolver* second_;
};

}  // namespace vm
