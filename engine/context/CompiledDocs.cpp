// Compiled documents between the engine and its host.
#include "context/CompiledDocs.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

#include "context/EngineContext.h"
#include "context/HandleRegistry.h"
#include "core/EngineFatal.h"
#include "core/EntryGuard.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/FileSink.h"

namespace vm {

namespace {
// A write procedure answers nothing; the guard wants an answer to give when the call throws.
int CallWrite(VmCompiledWriteProc proc, VmWord hostData, int32_t offset, const void* buffer,
              int32_t count) {
  return CallHostProcedure(
      [&](VmWord data, int32_t at, const void* bytes, int32_t n) {
        proc(data, at, bytes, n);
        return 0;
      },
      hostData, offset, buffer, count);
}

// At most 255 bytes and a NUL, so the writer always finds the end inside the buffer.
void CopyId(char* buffer, const char* text) {
  size_t n = text ? std::min(std::strlen(text), size_t{VmbWriteHook::kIdBuffer - 1}) : 0;
  if (n) std::memcpy(buffer, text, n);
  buffer[n] = 0;
}
}  // namespace

CallbackSink::CallbackSink(VmWord hostData, VmCompiledWriteProc proc)
    : hostData_(hostData), proc_(proc) {}

CallbackSink::~CallbackSink() {
  try {
    if (fill_ > 0) Pass();
  } catch (const EngineFatalError&) {
    // A nested export failed fatally: the context keeps its damage, and nothing unwinds out of
    // a destructor.
  }
}

void CallbackSink::Pass() {
  int32_t count = fill_;
  fill_ = 0;
  int32_t offset = passed_;
  passed_ += count;
  CallWrite(proc_, hostData_, offset, buffer_, count);
}

void CallbackSink::PutChar(uint8_t byte) {
  if (fill_ == kBufferSize) Pass();
  buffer_[fill_++] = byte;
}

void CallbackSink::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // A full buffer goes only when more follows, so the blocks match PutChar's.
    if (fill_ == kBufferSize) Pass();
    size_t n = std::min(size, static_cast<size_t>(kBufferSize - fill_));
    std::memcpy(buffer_ + fill_, bytes, n);
    fill_ += static_cast<int32_t>(n);
    bytes += n;
    size -= n;
  }
}

VmbCallbackSource::VmbCallbackSource(VmWord hostData, VmCompiledReadProc proc)
    : hostData_(hostData), proc_(proc) {}

VmbCallbackSource::~VmbCallbackSource() {
  input_.reset();
  try {
    CallHostProcedure(proc_, hostData_, int32_t{-1}, static_cast<void*>(nullptr), int32_t{0});
  } catch (const EngineFatalError&) {
    // As in CallbackSink's destructor.
  }
}

bool VmbCallbackSource::Open(int64_t startOffset) {
  input_ = std::make_unique<VmbSourceInStream>(*this);
  return input_->Seek(startOffset) == 1;
}

int32_t VmbCallbackSource::ReadAt(int64_t offset, void* buffer, int32_t count) {
  if (offset < 0 || offset > INT32_MAX || count <= 0) return 0;
  int32_t got = CallHostProcedure(proc_, hostData_, static_cast<int32_t>(offset), buffer, count);
  // A count the host cannot have meant ends the input.
  return got < 0 || got > count ? 0 : got;
}

VmbHostWriteHook::VmbHostWriteHook(VmWord hostData, VmCompiledEntityProc proc,
                                   HandleRegistry* handles)
    : hostData_(hostData), proc_(proc), handles_(handles) {}

int VmbHostWriteHook::OnEntity(ExternalEntity& entity) {
  if (!proc_) return 0;
  CopyId(publicId, entity.GetPublicId());
  CopyId(systemId, entity.GetSystemId());
  std::optional<ScopedHandle> lent;
  if (handles_) lent.emplace(*handles_, handles_->RegisterEnt(&entity));
  uint32_t hent = lent ? lent->Handle() : 0;
  int32_t answer = CallHostProcedure(proc_, static_cast<VmWord>(hent), entity.GetName(), systemId,
                                     publicId, hostData_);
  // The host may have filled the buffers to the brim: its text ends at its first NUL within.
  publicId[kIdBuffer - 1] = 0;
  systemId[kIdBuffer - 1] = 0;
  return answer;
}

int SaveCompiledDoc(SgmlDoc& document, const char* path) {
  if (!VmbDocFits(document)) return 0;
  FileSink sink(path, nullptr, false);
  if (!sink.IsOpen()) return 0;
  if (!VmbWriteDoc(document, sink, nullptr)) return 0;
  return sink.Close();
}

int WriteCompiledDoc(SgmlDoc& document, VmWord hostData, VmWord* offsets,
                     VmCompiledWriteProc writeProc, VmCompiledEntityProc entityProc,
                     HandleRegistry* handles) {
  if (!writeProc || !VmbDocFits(document)) return 0;
  VmbHostWriteHook hook(hostData, entityProc, handles);
  {
    CallbackSink sink(hostData, writeProc);
    if (!VmbWriteDoc(document, sink, &hook)) return 0;
  }  // the sink passes its last bytes as it goes
  if (offsets) {
    for (int i = 0; i < vmb::kSections; ++i) offsets[i] = hook.offsets[i];
  }
  return 1;
}

SgmlDoc* OpenCompiledDoc(EngineContext& context, const char* path, int64_t startOffset,
                         const char* name, const char* publicId) {
  if (!path) return nullptr;
  return context.LoadCompiledDoc(new VmbFileSource(path), name ? name : path, publicId,
                                 startOffset);
}

SgmlDoc* OpenCompiledDocProc(EngineContext& context, VmWord hostData, VmCompiledReadProc readProc,
                             int64_t startOffset, const char* name, const char* publicId) {
  if (!readProc) return nullptr;
  return context.LoadCompiledDoc(new VmbCallbackSource(hostData, readProc), name, publicId,
                                 startOffset);
}

}  // namespace vm
