// The object behind an HENT of an external entity; it holds one use of the entity.
#pragma once

#include "context/HandleRegistry.h"

namespace vm {

class ExtEntHandle : public HandleObject {
 public:
  explicit ExtEntHandle(ExtId* entity);
  ~ExtEntHandle() override;

  ExtId* Entity() const { return entity_; }

 private:
  ExtId* entity_;
};

}  // namespace vm
