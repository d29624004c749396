// Resolver chains.
#include "sgml/ResolverChain.h"

namespace vm {

// Chains two resolvers, either of which may be null, and holds a use of each one present until the
// chain is destroyed. The chain also starts with one use of itself, so Uses() is 1 after
// construction.
ResolverChain::ResolverChain(EntityResolver* first, EntityResolver* second)
    : first_(first), second_(second) {
  UseChanged(kUseTaken);
  if (first_) first_->UseChanged(kUseTaken);
  if (second_) second_->UseChanged(kUseTaken);
}

ResolverChain::~ResolverChain() {
  if (first_) first_->UseChanged(kUseDropped);
  if (second_) second_->UseChanged(kUseDropped);
}

}  // namespace vm
