// Notation handlers: the copied record and the sizes a host answers.
#include "graphics/NotationHandler.h"

#include <algorithm>

#include "core/CharTable.h"
#include "core/StrRoutines.h"

namespace vm {

NotationHandler::NotationHandler(const VmWord* record) {
  std::copy(record, record + VM_NOTATION_HANDLER_WORDS, words_);
  if (const auto* name = reinterpret_cast<const char*>(words_[VM_NH_FORMAT]))
    for (; *name; ++name) format_ += static_cast<char>(CharToUpper(static_cast<unsigned char>(*name)));
  // The name lives on as the copy only.
  words_[VM_NH_FORMAT] = 0;
}

bool NotationHandler::Serves(const char* format) const {
  return format && !format_.empty() && StrCmpI(format, format_.c_str()) == 0;
}

int32_t ClampHostLength(VmWord value) { return static_cast<int32_t>(std::clamp<VmWord>(value, 1, 32767)); }

void ClampHostSize(VmHostSize& size) {
  size.width = ClampHostLength(size.width);
  size.height = ClampHostLength(size.height);
  size.minWidth = std::clamp(size.minWidth, 0, 32767);
  size.descent = std::clamp(size.descent, 0, size.height);
}

}  // namespace vm
