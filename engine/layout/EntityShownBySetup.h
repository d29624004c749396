// Whether a data entity is shown in place, as the SETUP file decides for its notation.
#pragma once

namespace vm {

class Entity;

// 1 for an entity without a notation. Otherwise the SETUP entry of the notation's public
// identifier, else of its system identifier, decides: an entry without a LAUNCH command answers
// 0 (the entity is launched, not shown); no entry, or one with a command, answers 1.
int EntityShownBySetup(Entity* entity);

}  // namespace vm
