// The host script's symbolic names.
#include "HostNames.h"

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>

#include "wnd/Messages.h"

namespace vmtool {

namespace {

using namespace vm::wnd;

// The names are matched by exact spelling and case, because the map compares whole strings. The
// fixed names come from the initializer and the function keys are added by the loop below it.
std::map<std::string, VmWord> MakeNames() {
  std::map<std::string, VmWord> names = {
      // Messages.
      {"WM_DESTROY", kWmDestroy},
      {"WM_SIZE", kWmSize},
      {"WM_PAINT", kWmPaint},
      {"WM_ERASEBKGND", kWmEraseBkgnd},
      {"WM_KEYDOWN", kWmKeyDown},
      {"WM_KEYUP", kWmKeyUp},
      {"WM_TIMER", kWmTimer},
      {"WM_HSCROLL", kWmHScroll},
      {"WM_VSCROLL", kWmVScroll},
      {"WM_MOUSEWHEEL", kWmMouseWheel},
      {"WM_WHEELROLL", kWmWheelRoll},
      {"WM_MOUSEMOVE", kWmMouseMove},
      {"WM_LBUTTONDOWN", kWmLButtonDown},
      {"WM_LBUTTONUP", kWmLButtonUp},
      {"WM_LBUTTONDBLCLK", kWmLButtonDblClk},
      // Mouse key states (a word parameter of the mouse messages).
      {"MK_LBUTTON", kMkLButton},
      {"MK_SHIFT", kMkShift},
      {"MK_CONTROL", kMkControl},
      // Scroll-bar codes.
      {"SB_LINEUP", kSbLineUp},
      {"SB_LINEDOWN", kSbLineDown},
      {"SB_PAGEUP", kSbPageUp},
      {"SB_PAGEDOWN", kSbPageDown},
      {"SB_THUMBPOSITION", kSbThumbPosition},
      {"SB_THUMBTRACK", kSbThumbTrack},
      {"SB_TOP", kSbTop},
      {"SB_BOTTOM", kSbBottom},
      {"SB_ENDSCROLL", kSbEndScroll},
      // Virtual keys.
      {"VK_BACK", kVkBack},
      {"VK_TAB", kVkTab},
      {"VK_RETURN", kVkReturn},
      {"VK_SHIFT", kVkShift},
      {"VK_CONTROL", kVkControl},
      {"VK_MENU", kVkMenu},
      {"VK_ESCAPE", kVkEscape},
      {"VK_SPACE", kVkSpace},
      {"VK_PRIOR", kVkPrior},
      {"VK_NEXT", kVkNext},
      {"VK_END", kVkEnd},
      {"VK_HOME", kVkHome},
      {"VK_LEFT", kVkLeft},
      {"VK_UP", kVkUp},
      {"VK_RIGHT", kVkRight},
      {"VK_DOWN", kVkDown},
      {"VK_INSERT", kVkInsert},
      {"VK_DELETE", kVkDelete},
  };
  // Counts up from kVkF1, so VK_F1 gets kVkF1 itself and VK_F12 gets kVkF1 + 11.
  for (unsigned f = 1; f <= 12; ++f) names["VK_F" + std::to_string(f)] = kVkF1 + f - 1;
  return names;
}

const std::map<std::string, VmWord>& Names() {
  // Built on the first look-up and kept for the rest of the run, so later calls only search it.
  static const std::map<std::string, VmWord> names = MakeNames();
  return names;
}

}  // namespace

bool LookUpHostName(const std::string& word, VmWord& value) {
  auto found = Names().find(word);
  // A miss leaves value untouched, so callers must go by the result.
  if (found == Names().end()) return false;
  value = found->second;
  return true;
}

bool LookUpPoint(const std::string& word, VmWord& value) {
  static const std::string kPrefix = "point:";
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test.
  if (word.rfind(kPrefix, 0) != 0) return false;
  const std::string rest = word.substr(kPrefix.size());
  const size_t colon = rest.find(':');
  // Both numbers must be there: "point::5" has its colon at 0 and "point:5:" has it last.
  if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) return false;
  try {
    size_t used = 0;
    const int x = std::stoi(rest.substr(0, colon), &used);
    // stoi stops quietly at the first character it cannot use. For "point:3x:4" it reads one
    // character while the colon is at 2, so the word is refused.
    if (used != colon) return false;
    const int y = std::stoi(rest.substr(colon + 1), &used);
    // The same test on the rest refuses a third part: in "point:1:2:3" stoi reads one of the three
    // characters in "2:3".
    if (used != rest.size() - colon - 1) return false;
    value = MakePointParam(x, y);
  } catch (const std::exception&) {
    // stoi throws when there are no digits and when the number does not fit an int; both count as
    // not a point.
    return false;
  }
  return true;
}

bool LookUpVirtualKey(const std::string& word, VmWord& value) {
  // The cast matters because the character functions are undefined for negative char values. Both
  // "a" and "A" give 65.
  if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
    value = std::toupper(static_cast<unsigned char>(word[0]));
    return true;
  }
  // The prefix test keeps the table's message and scroll-bar names from passing as keys.
  return word.rfind("VK_", 0) == 0 && LookUpHostName(word, value);
}

}  // namespace vmtool
