// The character map of one document type.
#include "sgml/parser/SdataCharMap.h"

#include "core/Atom.h"
#include "sgml/resources/ExtId.h"

namespace vm {

SdataCharMap::SdataCharMap(ExtId* docType) : docType_(docType) {
  if (docType_) docType_->AddRef();
}

SdataCharMap::~SdataCharMap() {
  for (Atom* name : slots_) {
    if (name) name->Release();
  }
  if (docType_) docType_->Release();
}

bool SdataCharMap::SetName(uint8_t byte, Atom* name) {
  if (byte < kFirstByte || slots_[byte - kFirstByte]) return false;
  slots_[byte - kFirstByte] = name->AddRef();
  return true;
}

}  // namespace vm
