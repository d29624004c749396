// The BEFORE or AFTER part of a style: lines of generated text, a rule, and a format of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/SList.h"
#include "style/Format.h"
#include "style/TextLine.h"

namespace vm {

class GeneratedFormat : public Format {
 public:
  GeneratedFormat() = default;
  ~GeneratedFormat() override = default;

  // Replaces the lines by those of the text: lines break at a backslash and "n" (see the .cpp);
  // an empty or missing text leaves none.
  void SetText(const char* text);
  // The lines joined by backslash, "n", ";"; none when that is empty.
  std::optional<std::string> JoinText() const;
  // No lines, no rule and a default format.
  bool IsEmpty() const;
  // Lines only when the other part has some; a set rule; then the format.
  void MergeFrom(const GeneratedFormat& other);

  TextLine* FirstLine() const { return static_cast<TextLine*>(lines_.First()); }
  // 0 none, else the RULER number + 1.
  uint8_t Rule() const { return rule_; }
  void SetRule(uint8_t rule) { rule_ = rule; }

 private:
  void AppendLine(CountedRef<Atom> text);

  SList lines_;  // in order
  TextLine* lastLine_ = nullptr;
  uint8_t rule_ = 0;
};

}  // namespace vm
