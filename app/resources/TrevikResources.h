// The viewer's compiled-in resources: strings, menu and accelerators 128, toolbars 128 and 165.
#pragma once

#include "afx/Resources.h"

namespace trevik {

vm::afx::ResourceTable TrevikResources();

}  // namespace trevik
