// Menu and control texts mark their access key with "&"; GTK marks it with "_".
#pragma once

#include <string>

namespace vm::dlg::gtk {

// "&File" becomes "_File": "&&" is a plain "&" and a "_" of the text is doubled. The bytes are
// otherwise kept, so the caller converts the result to UTF-8 as its texts need.
std::string GtkMnemonic(const std::string& text);

}  // namespace vm::dlg::gtk
