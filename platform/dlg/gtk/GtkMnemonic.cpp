/*
 * Rewrites access key marks in one pass over the bytes, looking one ahead for a doubled "&", so
 * "A&&B_&C" becomes "A&B___C".
 */
#include "dlg/gtk/GtkMnemonic.h"

namespace vm::dlg::gtk {

std::string GtkMnemonic(const std::string& text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
      result += '&';
      ++i;
    } else if (text[i] == '&') {
      result += '_';
    } else if (text[i] == '_') {
      result += "__";
    } else {
      result += text[i];
    }
  }
  return result;
}

}  // namespace vm::dlg::gtk
