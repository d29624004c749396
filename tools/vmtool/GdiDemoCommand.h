// "vmtool gdi-demo": draws a sample of faces, shapes and raster operations into a PNG.
#pragma once

namespace vmtool {

// argv holds the arguments after "gdi-demo": the PNG path. Answers the exit status: 0 written,
// 1 the file could not be written, 2 bad usage.
int RunGdiDemoCommand(int argc, char** argv);

}  // namespace vmtool
