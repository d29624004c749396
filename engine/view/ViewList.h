// The engine context's owning lists of document views and graphic views.
// Real and empty until views exist; views add and remove themselves.
#pragma once

#include "core/OwnerList.h"

namespace vm {

class ViewList : public OwningList {};

class GraphicViewList : public OwningList {};

}  // namespace vm
