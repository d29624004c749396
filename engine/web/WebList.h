// The engine context's list of open webs. Real and empty until webs exist.
#pragma once

#include "core/OwnerList.h"

namespace vm {

class WebList : public OwningList {};

}  // namespace vm
