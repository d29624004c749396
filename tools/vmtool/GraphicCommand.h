// vmtool graphic: a picture in a host graphic view on a headless window, with its overview.
#pragma once

namespace vmtool {

int RunGraphicCommand(int argc, char** argv);

}  // namespace vmtool
