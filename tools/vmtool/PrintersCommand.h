// vmtool printers: the engine's printer list.
#pragma once

namespace vmtool {

int RunPrintersCommand(int argc, char** argv);

}  // namespace vmtool
