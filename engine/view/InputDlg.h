// The input dialog: asks for one line of text.
#pragma once

#include "view/Dlg.h"

namespace vm {

// Control ids of the input template.
inline constexpr int kInputLabelId = 101;
inline constexpr int kInputTextId = 102;
// The caller's text buffer holds at least this many bytes, the zero included.
inline constexpr int kInputBufferSize = 100;

class InputDlg : public Dlg {
 public:
  // The buffer gives the first text (up to its first zero or 99 bytes) and takes the result on
  // OK (at most 99 bytes and a zero); caption and label may be none.
  InputDlg(const char* caption, const char* label, char* buffer);

  DlgTemplateIndex TemplateIndex() override { return DlgTemplateIndex::kInput; }
  std::optional<std::string> Caption() override { return caption_; }
  int Init() override;
  int Command(int id, int code, int* result) override;

 private:
  std::optional<std::string> caption_;
  std::string label_;
  char* buffer_;
};

}  // namespace vm
