// The character map of one document type.
#include "sgml/parser/SdataCharMap.h"

#include "core/Atom.h"
#include "sgml/resources/ExtId.h"

namespace vm {

SdataCharMap::SdataCharMap(ExtId* docType) : docType_(CountedRef<ExtId>::Share(docType)) {}

SdataCharMap::~SdataCharMap() = default;

bool SdataCharMap::SetName(uint8_t byte, Atom* name) {
  if (byte < kFirstByte || slots_[byte - kFirstByte]) return false;
  slots_[byte - kFirstByte] = CountedRef<Atom>::Share(name);
  return true;
}

}  // namespace vm
