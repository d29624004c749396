// The abstract byte sink of every engine writer.
#pragma once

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
