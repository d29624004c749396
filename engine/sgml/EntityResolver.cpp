// Resolver use counting.
#include "sgml/EntityResolver.h"

namespace vm {

void EntityResolver::UseChanged(int change) {
  if (change == kUseTaken)
    ++uses_;
  else if (change == kUseDropped)
    --uses_;
}

}  // namespace vm
