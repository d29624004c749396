// vmtool layout: the lines a view of a given width lays out.
#pragma once

namespace vmtool {

int RunLayoutCommand(int argc, char** argv);

}  // namespace vmtool
