// Starting and stopping the engine, shared by the exports and by in-process test hosts.
#pragma once

#include <memory>

#include "api/Vellumat.h"

namespace vm {

class HostContext;

// Makes the context current and sets it up from the start arguments; answers it. When set-up
// fails fatally the context stays current, damaged, for VmStopEngine to tear down, and the answer
// is 0. No context may be current (VmStartEngine refuses a second start before it makes one).
VmWord StartHostContext(std::unique_ptr<HostContext> context, const char* catalogFile,
                        const char* entityRcFile, const char* setupFile, const char* tempHome,
                        const char* sdataHome);

// Destroys the engine windows and the current context as far as possible, then always clears
// the current context and empties the event table.
void StopCurrentEngine();

}  // namespace vm
