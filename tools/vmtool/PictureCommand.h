// "vmtool picture": what the notation table and the graphics cache make of a picture file, and
// the picture drawn into a PNG.
#pragma once

namespace vmtool {

// argv holds the arguments after "picture". Answers the exit status: 0 read, 1 no format or the
// picture could not be read or the PNG not written, 2 bad usage.
int RunPictureCommand(int argc, char** argv);

}  // namespace vmtool
