// What an object is known by while it closes: a serial number given when it is made and never
// given again, so a new object made where a closed one lay (a release build reuses the memory at
// once) is never taken for the closing one.
#pragma once

#include <cstdint>

namespace vm {

class Closable {
 public:
  uint64_t ClosingSerial() const { return serial_; }

 protected:
  Closable() : serial_(NextSerial()) {}
  // A copy is another object.
  Closable(const Closable&) : serial_(NextSerial()) {}
  Closable& operator=(const Closable&) { return *this; }
  ~Closable() = default;

 private:
  static uint64_t NextSerial() {
    static uint64_t last = 0;
    return ++last;
  }
  uint64_t serial_;
};

}  // namespace vm
