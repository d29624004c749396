// The object behind an HENT of an external entity; it holds one use of the entity.
#pragma once

namespace vm {

class ExtId;

class ExtEntHandle {
 public:
  explicit ExtEntHandle(ExtId* entity);
  ExtEntHandle(const ExtEntHandle&) = delete;
  ExtEntHandle& operator=(const ExtEntHandle&) = delete;
  ~ExtEntHandle();

  ExtId* Entity() const { return entity_; }

 private:
  ExtId* entity_;
};

}  // namespace vm
