// TAG texts: comma-separated element names, outermost first, the styled element last.
#pragma once

#include <string>
#include <string_view>

namespace vm {

// The comma-separated components in reverse order.
std::string StyleReversePath(std::string_view path);
// The TAG text of an element name and a context (innermost first): the context's names
// reversed, then the element name; the element name alone without a context.
std::string StyleMakeTag(std::string_view elementName, const char* context);

}  // namespace vm
