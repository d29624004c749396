// Checking a template before it runs: a host's module hands its templates in as records.
#include "sys/DialogTemplate.h"

#include <set>

namespace vm::sys {
namespace {

constexpr int kMaxId = 65535;
constexpr int kMaxCoordinate = 32767;

bool InRange(int value) { return value >= 0 && value <= kMaxCoordinate; }

}  // namespace

// Stops at the first fault, so `why` names only that one; it is left untouched when the template
// passes.
bool DialogTemplateValid(const DialogTemplate& dialog, std::string* why) {
  auto refuse = [&](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  // InRange lets 0 through because a place may be 0, so sizes need their own test against it.
  if (dialog.width <= 0 || dialog.height <= 0 || !InRange(dialog.width) || !InRange(dialog.height))
    return refuse("dialog size out of range");
  std::set<int> ids;
  for (const ControlTemplate& control : dialog.controls) {
    const int kind = static_cast<int>(control.kind);
    // The kind may be a number cast from a record, which the enum type does not confine: 7 is
    // refused here.
    if (kind < 0 || kind >= kControlKindCount) return refuse("unknown control kind");
    if (control.id != -1 && (control.id < 1 || control.id > kMaxId))
      return refuse("control id " + std::to_string(control.id) + " out of range");
    // insert answers false in `second` for an id already in the set. Controls with -1 skip it, so
    // many may share that id.
    if (control.id != -1 && !ids.insert(control.id).second)
      return refuse("control id " + std::to_string(control.id) + " twice");
    if (!InRange(control.x) || !InRange(control.y) || !InRange(control.width) ||
        !InRange(control.height) || control.width == 0 || control.height == 0)
      return refuse("control " + std::to_string(control.id) + " size out of range");
  }
  return true;
}

}  // namespace vm::sys
