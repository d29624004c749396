/*
 * Keeps each target's command and update tables and walks a route of targets to find which one
 * answers an id. RouteCommand runs the update pass first, so a command that pass disables does not
 * run, then calls the first handler in route order. Within one table registration order decides,
 * so an earlier range hides a later entry for the same id.
 */
#include "afx/CmdTarget.h"

#include <algorithm>

namespace vm::afx {

void CmdTarget::OnCommandRange(unsigned first, unsigned last, Handler handler) {
  handlers_.push_back({first, last, std::move(handler)});
}

void CmdTarget::OnUpdateRange(unsigned first, unsigned last, UpdateHandler handler) {
  updates_.push_back({first, last, std::move(handler)});
}

// An entry goes whole: removing 105 from a range 100 to 110 drops the other ten ids too.
void CmdTarget::RemoveHandlers(unsigned id) {
  auto holds = [id](const auto& entry) { return entry.first <= id && id <= entry.last; };
  std::erase_if(handlers_, holds);
  std::erase_if(updates_, holds);
}

const CmdTarget::Handler* CmdTarget::FindHandler(unsigned id) const {
  for (const auto& entry : handlers_)
    if (entry.first <= id && id <= entry.last) return &entry.handler;
  return nullptr;
}

const CmdTarget::UpdateHandler* CmdTarget::FindUpdateHandler(unsigned id) const {
  for (const auto& entry : updates_)
    if (entry.first <= id && id <= entry.last) return &entry.handler;
  return nullptr;
}

CmdUI UpdateCommand(const CommandRoute& route, unsigned id) {
  CmdUI ui(id);
  for (CmdTarget* target : route) {
    if (!target) continue;
    if (const CmdTarget::UpdateHandler* update = target->FindUpdateHandler(id)) {
      (*update)(ui);
      // The first update handler ends the search, even when the command's own handler sits on
      // another target.
      return ui;
    }
  }
  bool handled = std::any_of(route.begin(), route.end(), [id](CmdTarget* target) {
    return target && target->FindHandler(id);
  });
  ui.Enable(handled);
  return ui;
}

bool RouteCommand(const CommandRoute& route, unsigned id) {
  if (!UpdateCommand(route, id).Enabled()) return false;
  for (CmdTarget* target : route) {
    if (!target) continue;
    if (const CmdTarget::Handler* handler = target->FindHandler(id)) {
      // A copy: the handler may change the table it lives in.
      CmdTarget::Handler run = *handler;
      run(id);
      return true;
    }
  }
  return false;
}

}  // namespace vm::afx
