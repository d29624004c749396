// Replacing cached graphics by freshly loaded ones: the bodies of the two reload exports.
#pragma once

namespace vm {

class CachedGraphic;
class EngineContext;
class ExtId;

// A graphic nobody uses is only deleted (the next request reads it again). One in use leaves
// the cache, orphaned; a new one is read for the same source; the style sheets' icons move to
// it; the document views that showed the old one are laid out again, and a graphic view gets a
// placement of the new one (or shows no picture when none could be read) and the host hears of
// it. The old graphic goes with its last user.
void ReloadGraphic(EngineContext& context, CachedGraphic* graphic);
// 1 when the address is that of a graphic in the context's cache, which is then reloaded; any
// other word answers 0 and is never followed.
int ReloadDocObject(EngineContext& context, const void* address);
// 1 when at least one cached graphic of an equal entity was reloaded.
int ReloadEntityDocs(EngineContext& context, ExtId* entity);

}  // namespace vm
