// An output sink over a buffered output file, saved atomically.
#pragma once

#include <memory>

#include "core/OutFile.h"
#include "sgml/resources/OutSink.h"

namespace vm {

// Writes through an OutFile, so the file replaces the old one only when every write succeeded.
// When the file cannot be created, writes go nowhere and IsOpen answers false.
class FileSink : public OutSink {
 public:
  // Text mode writes every line feed as CR LF.
  FileSink(const char* path, ExtId* entity, bool textMode);
  // Over a given output file (a test's failing stream, for one).
  FileSink(std::unique_ptr<OutFile> file, ExtId* entity);
  // Closes when nobody did; the result is then lost, so writers that report call Close.
  ~FileSink() override;

  void PutChar(uint8_t byte) override { file_->PutChar(byte); }
  void Write(const void* data, size_t size) override { file_->Write(data, size); }
  int64_t Tell() override { return file_->Tell(); }
  bool IsOpen() override { return file_->IsOpen(); }
  bool Failed() override { return file_->Failed(); }

  // The output file's close: 1 only when the file was created, fully written and put in place.
  int Close() override { return file_->Close(); }
  OutFile& File() { return *file_; }

 private:
  std::unique_ptr<OutFile> file_;
};

}  // namespace vm
