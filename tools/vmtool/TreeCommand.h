// vmtool tree: a document's element tree in a tree view on a headless window.
#pragma once

namespace vmtool {

int RunTreeCommand(int argc, char** argv);

}  // namespace vmtool
