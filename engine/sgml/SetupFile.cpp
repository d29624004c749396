// Stand-in SETUP reading.
#include "sgml/SetupFile.h"

#include "sgml/LoadTrace.h"

namespace vm {

namespace {
// Records each SETUP path in the load trace and counts the existing objects, including those made
// with an empty path.
int live = 0;
}

SetupFile::SetupFile(const std::string& path) : path_(path) {
  LoadTrace().push_back("SETUP " + path);
  ++live;
}

SetupFile::~SetupFile() { --live; }

int SetupFile::Live() { return live; }

}  // namespace vm
