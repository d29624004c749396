// Command tables and the route a command takes: each object that can handle commands keeps a
// table from a command id (or a range of ids) to its handler, and from an id to its update
// handler. A command is offered along a route (view, document, frame, application); the first
// handler found runs.
#pragma once

#include <functional>
#include <vector>

#include "afx/CmdUI.h"

namespace vm::afx {

class CmdTarget {
 public:
  using Handler = std::function<void(unsigned id)>;
  using UpdateHandler = std::function<void(CmdUI&)>;

  CmdTarget() = default;
  CmdTarget(const CmdTarget&) = delete;
  CmdTarget& operator=(const CmdTarget&) = delete;
  virtual ~CmdTarget() = default;

  void OnCommand(unsigned id, Handler handler) { OnCommandRange(id, id, std::move(handler)); }
  void OnCommandRange(unsigned first, unsigned last, Handler handler);
  void OnUpdate(unsigned id, UpdateHandler handler) { OnUpdateRange(id, id, std::move(handler)); }
  void OnUpdateRange(unsigned first, unsigned last, UpdateHandler handler);
  // Drops the handlers of that id (ranges holding it included).
  void RemoveHandlers(unsigned id);

  // The first handler registered for the id, or null.
  const Handler* FindHandler(unsigned id) const;
  const UpdateHandler* FindUpdateHandler(unsigned id) const;

 private:
  template <typename F>
  struct Entry {
    unsigned first;
    unsigned last;
    F handler;
  };
  std::vector<Entry<Handler>> handlers_;
  std::vector<Entry<UpdateHandler>> updates_;
};

using CommandRoute = std::vector<CmdTarget*>;

// The update pass for one command: the first update handler on the route decides; without one the
// command is enabled exactly when some target on the route handles it.
CmdUI UpdateCommand(const CommandRoute& route, unsigned id);

// Runs the first handler on the route unless the update pass disables the command. True when a
// handler ran.
bool RouteCommand(const CommandRoute& route, unsigned id);

}  // namespace vm::afx
