// The clipboard as the framework offers it: text only. The headless back end keeps what was put
// there; the screen back end hands it to the desktop.
#pragma once

#include <optional>
#include <string>

namespace vm::afx {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the clipboard's contents with a text of engine bytes (Windows-1252).
  virtual void SetText(const std::string& text) = 0;
};

// Keeps the last text put on it; none until something was.
class RecordingClipboard : public Clipboard {
 public:
  void SetText(const std::string& text) override { text_ = text; }
  const std::optional<std::string>& Text() const { return text_; }

 private:
  std::optional<std::string> text_;
};

}  // namespace vm::afx
