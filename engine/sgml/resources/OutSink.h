// The abstract byte sink of every engine writer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/CountedRef.h"

namespace vm {

class ExtId;

// The base writes nothing and is never open. A sink holds one use of its ExtId, if any.
class OutSink {
 public:
  explicit OutSink(ExtId* entity = nullptr);
  OutSink(const OutSink&) = delete;
  OutSink& operator=(const OutSink&) = delete;
  virtual ~OutSink();

  virtual void PutChar(uint8_t byte);
  // The bytes in order, as that many PutChar calls would put them; sinks with a buffer copy them
  // in blocks, so a writer never needs to put a long text byte by byte.
  virtual void Write(const void* data, size_t size);
  // Bytes written so far; the base answers -1.
  virtual int64_t Tell();
  // True when writing can succeed.
  virtual bool IsOpen();
  // True once a write has failed; the base never fails.
  virtual bool Failed();
  // Ends the output: 1 when everything written is in place. The base answers whether it is
  // open.
  virtual int Close();

  ExtId* Entity() const { return entity_.Get(); }

 private:
  CountedRef<ExtId> entity_;
};

}  // namespace vm
