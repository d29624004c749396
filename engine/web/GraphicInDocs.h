// Showing a graphic entity where a loaded document's formatted view shows it.
#pragma once

namespace vm {

class ExtId;

// 1 when a formatted view of a loaded document showed the entity. Not built yet: answers 0.
int ShowGraphicInDocs(ExtId* entity);

}  // namespace vm
