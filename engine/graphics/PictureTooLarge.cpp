// The message for a picture too large to make.
#include "graphics/PictureTooLarge.h"

#include <algorithm>
#include <climits>

#include "core/CoreContext.h"

namespace vm {

namespace {

// "GDIB fail w=%d h=%d".
constexpr int kMsgPictureTooLarge = 44;

}  // namespace

void ShowPictureTooLarge(int64_t width, int64_t height) {
  auto shown = [](int64_t side) { return static_cast<intptr_t>(std::clamp<int64_t>(side, 0, INT32_MAX)); };
  ShowEngineMessage(kMsgPictureTooLarge, shown(width), shown(height));
}

}  // namespace vm
