// The root of the display tree: its children are the displays of formatted documents.
#pragma once

#include "core/TreeNode.h"

namespace vm {

class DisplayRoot : public TreeNode {};

}  // namespace vm
