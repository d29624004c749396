// An output sink that collects the bytes written in memory.
#pragma once

#include <cstdint>
#include <string>

#include "sgml/resources/OutSink.h"

namespace vm::test {

class MemorySink : public OutSink {
 public:
  void PutChar(uint8_t byte) override { bytes_.push_back(static_cast<char>(byte)); }
  int64_t Tell() override { return static_cast<int64_t>(bytes_.size()); }
  bool IsOpen() override { return true; }

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace vm::test
