// Compiled documents between the engine and its host: saving to a file or through a write
// procedure, opening from a file or through a read procedure. Every host procedure is called
// through the host-call guard.
#pragma once

#include <cstdint>

#include "api/Vellumat.h"
#include "sgml/parser/VmbSource.h"
#include "sgml/parser/VmbWriter.h"
#include "sgml/resources/OutSink.h"

namespace vm {

class EngineContext;
class HandleRegistry;
class SgmlDoc;

// Hands the bytes to a host write procedure 4096 at a time, with offsets that run from 0 without
// gaps; the rest goes when the sink does.
class CallbackSink : public OutSink {
 public:
  static constexpr int32_t kBufferSize = 4096;

  CallbackSink(VmWord hostData, VmCompiledWriteProc proc);
  ~CallbackSink() override;

  void PutChar(uint8_t byte) override;
  void Write(const void* data, size_t size) override;
  int64_t Tell() override { return passed_ + fill_; }
  bool IsOpen() override { return true; }

 private:
  void Pass();

  VmWord hostData_;
  VmCompiledWriteProc proc_;
  int32_t passed_ = 0;
  int32_t fill_ = 0;
  uint8_t buffer_[kBufferSize];
};

// A source over a host read procedure. A count outside 0 to the asked count ends the input; the
// procedure hears (host data, -1, none, 0) once, when the source goes.
class VmbCallbackSource : public VmbSource {
 public:
  VmbCallbackSource(VmWord hostData, VmCompiledReadProc proc);
  ~VmbCallbackSource() override;

  bool Open(int64_t startOffset) override;
  int32_t ReadAt(int64_t offset, void* buffer, int32_t count) override;

 private:
  VmWord hostData_;
  VmCompiledReadProc proc_;
};

// Asks the host's entity procedure for each external entity's identifiers, lending it the
// entity as a HENT for the length of the call.
class VmbHostWriteHook : public VmbWriteHook {
 public:
  // Without a procedure every entity keeps its own identifiers; without a registry the
  // procedure gets the handle 0.
  VmbHostWriteHook(VmWord hostData, VmCompiledEntityProc proc, HandleRegistry* handles);
  int OnEntity(ExternalEntity& entity) override;

 private:
  VmWord hostData_;
  VmCompiledEntityProc proc_;
  HandleRegistry* handles_;
};

// 1 when the document was written to the file and the file put in place, else 0 (the old file
// stays, and nothing is written for a document the format cannot hold).
int SaveCompiledDoc(SgmlDoc& document, const char* path);
// 1 after the document went to the write procedure (its answers are not used); 0 with nothing
// passed for a document the format cannot hold. The nine section offsets go to `offsets` when
// given.
int WriteCompiledDoc(SgmlDoc& document, VmWord hostData, VmWord* offsets,
                     VmCompiledWriteProc writeProc, VmCompiledEntityProc entityProc,
                     HandleRegistry* handles);
// The document with one use for the caller, or none.
SgmlDoc* OpenCompiledDoc(EngineContext& context, const char* path, int64_t startOffset,
                         const char* name, const char* publicId);
SgmlDoc* OpenCompiledDocProc(EngineContext& context, VmWord hostData, VmCompiledReadProc readProc,
                             int64_t startOffset, const char* name, const char* publicId);

}  // namespace vm
