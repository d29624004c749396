// The host's texts for the "G" escape of generated text: event 28 with the element as an HTAG,
// event 29 with the entity of an entity reference as an HENT, each with the key and a give-back
// word; the object is the window asked for (0: none). The handle lives only for the event; an
// answer the host lends is copied and given back (event 48).
#pragma once

#include <optional>
#include <string>

#include "api/Vellumat.h"

namespace vm {

class ElemNode;
class HostContext;
class SgmlDoc;
class TextMark;

std::optional<std::string> RequestElementText(HostContext& context, VmWord object, SgmlDoc* document,
                                              ElemNode* element, const char* key);
// None at once for a mark that is not an entity reference or whose entity has no external
// identifier.
std::optional<std::string> RequestEntityText(HostContext& context, VmWord object, TextMark* mark,
                                             const char* key);

}  // namespace vm
