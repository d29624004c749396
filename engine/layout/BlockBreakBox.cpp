// Block breaks in copied text.
#include "layout/BlockBreakBox.h"

namespace vm {

void BlockBreakBox::CopyText(int32_t, int32_t, char* out) {
  out[0] = '\r';
  out[1] = '\n';
}

}  // namespace vm
