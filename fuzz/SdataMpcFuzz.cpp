// Fuzz target of the reader of the compiled SDATA map: checks the input as "sdata.mpc" and looks
// names up in it, through the checked load and, as after a change of the file under a running
// map, at offsets taken from the input itself.
#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "sgml/parser/SdataMapFile.h"
#include "sgml/resources/MemInStream.h"

namespace vm::fuzz {

int FuzzSdataMpc(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  FuzzContext context(data, size);
  MemInStream input(data, size);
  SdataMapFile file;
  const bool loaded = file.Load(input);
  SdataFileEntry entry;
  for (const char* name : {"A", "[aacute]", "X"}) {
    uint32_t offset = 0;
    if (loaded) {
      offset = file.Offset(SdataBucket(name));
    } else if (size >= 3) {
      offset = static_cast<uint32_t>(data[size - 3] << 16 | data[size - 2] << 8 | data[size - 1]);
      offset %= static_cast<uint32_t>(size + 1);
    }
    MemInStream lookup(data, size);
    SdataMapFile::FindEntry(lookup, offset, name, file.Fonts().size(), entry);
  }
  return 0;
}

}  // namespace vm::fuzz
