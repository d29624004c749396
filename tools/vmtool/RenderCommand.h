// vmtool render: a document in a headless view window, saved as a PNG.
#pragma once

namespace vmtool {

int RunRenderCommand(int argc, char** argv);

}  // namespace vmtool
