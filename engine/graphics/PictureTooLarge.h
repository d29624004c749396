// The one message for a picture refused for the size it declares, whichever reader met it.
#pragma once

#include <cstdint>

namespace vm {

// Message 44 with the declared width and height (each shown at most as INT32_MAX).
void ShowPictureTooLarge(int64_t width, int64_t height);

}  // namespace vm
