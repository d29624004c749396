// Showing a graphic entity in a document's view: comes with the locations of link targets.
#include "web/GraphicInDocs.h"

namespace vm {

int ShowGraphicInDocs(ExtId*) { return 0; }

}  // namespace vm
