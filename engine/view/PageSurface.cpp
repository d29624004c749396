// Pages have no window: a view still attached when the surface goes hears it is gone.
#include "view/PageSurface.h"

namespace vm {

PageSurface::~PageSurface() { DetachClientNow(); }

}  // namespace vm
