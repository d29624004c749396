// The empty SDATA map and the stand-in map.
#include "sgml/SdataMap.h"

#include "sgml/LoadTrace.h"

namespace vm {

namespace {
// Provides the map that finds nothing and the map that records its paths in the load trace. This
// count covers both kinds, because an SdataMap also runs the NullSdataMap constructor and
// destructor.
int live = 0;
}

NullSdataMap::NullSdataMap() { ++live; }

NullSdataMap::~NullSdataMap() { --live; }

const SdataEntry* NullSdataMap::Lookup(const char*) { return nullptr; }

const SdataCharMap* NullSdataMap::CharMap(SgmlDoc*) { return nullptr; }

int NullSdataMap::Live() { return live; }

SdataMap::SdataMap(const std::string& mapPath, const std::string& compiledPath) {
  LoadTrace().push_back("SDATA " + mapPath + " " + compiledPath);
}

}  // namespace vm
