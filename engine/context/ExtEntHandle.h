// The object behind an HENT of an external entity met in a view, a cursor or declared by the
// host; it holds one use of the entity.
#pragma once

#include "context/EntHandle.h"

namespace vm {

class ExtEntHandle final : public EntHandle {
 public:
  explicit ExtEntHandle(ExtId* entity);
  ~ExtEntHandle() override;
};

}  // namespace vm
