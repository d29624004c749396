// Input streams over what the host lends the engine: a text in memory (TextInStream), a text the
// host wants back when the stream closes (HostTextInStream), and a read procedure (ProcInStream).
#pragma once

#include <cstdint>

#include "api/Vellumat.h"
#include "context/VirtualFileEntry.h"
#include "sgml/resources/InStream.h"

namespace vm {

// The whole NUL-terminated text is the only block. The text stays its provider's and must
// outlive the stream.
class TextInStream : public InStream {
 public:
  TextInStream(const char* text, ExtId* entity);

  bool IsOpen() override { return true; }
  void Fill() override;
  int Seek(int64_t position) override;

  const char* Text() const { return text_; }

 private:
  const char* text_;
  size_t length_;
};

// A text the host answered with VM_ANSWER_HOST_OWNED: it goes back with VM_EV_TEXT_RETURNED when
// the stream goes.
class HostTextInStream : public TextInStream {
 public:
  using TextInStream::TextInStream;
  ~HostTextInStream() override;
};

// The stream fed by a host read procedure (VmReadProc). A null answer, or a negative length,
// ends the input. When the stream goes, the procedure is called once with (data, null, null) so
// that the host can let go of its source.
class ProcInStream : public InStream {
 public:
  ProcInStream(VmReadProc proc, VmWord data, ExtId* entity);
  ~ProcInStream() override;

  bool IsOpen() override { return true; }
  void Fill() override;

 private:
  VmReadProc proc_;
  VmWord data_;
};

}  // namespace vm
