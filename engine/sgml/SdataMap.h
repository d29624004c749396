// The SDATA font map: which font and character stand for an SDATA entity.
//
// NullSdataMap is the map with no data; it stands in when no map is configured. SdataMap is the
// map read from "sdata.map" (compiled into "sdata.mpc"); for now it notes both paths in the load
// trace and holds nothing.
#pragma once

#include <string>

namespace vm {

class SgmlDoc;
class SdataEntry;
class SdataCharMap;

class NullSdataMap {
 public:
  NullSdataMap();
  NullSdataMap(const NullSdataMap&) = delete;
  NullSdataMap& operator=(const NullSdataMap&) = delete;
  virtual ~NullSdataMap();

  // The entry of an SDATA entity name; none.
  virtual const SdataEntry* Lookup(const char* name);
  // The character map of a document; none.
  virtual const SdataCharMap* CharMap(SgmlDoc* document);

  static int Live();
};

class SdataMap : public NullSdataMap {
 public:
  SdataMap(const std::string& mapPath, const std::string& compiledPath);
};

}  // namespace vm
