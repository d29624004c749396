// Fuzz target of the SDATA map compiler: reads the input as "sdata.map", builds the compiled
// file and reads it back, which must always succeed.
#include <cstdlib>
#include <vector>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "sgml/parser/SdataMapCompiler.h"
#include "sgml/parser/SdataMapFile.h"
#include "sgml/resources/MemInStream.h"

namespace vm::fuzz {

int FuzzSdataMap(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  FuzzContext context(data, size);
  MemInStream input(data, size);
  SdataMapCompiler compiler(input);
  compiler.Read();
  const std::vector<uint8_t> bytes = compiler.Build();
  if (bytes.empty()) return 0;
  MemInStream compiled(bytes.data(), bytes.size());
  SdataMapFile file;
  // The compiler's own output failing the reader's checks is a fault of one of them.
  if (!file.Load(compiled)) std::abort();
  SdataFileEntry entry;
  for (const char* name : {"A", "[aacute]", "X"}) {
    MemInStream again(bytes.data(), bytes.size());
    SdataMapFile::FindEntry(again, file.Offset(SdataBucket(name)), name, file.Fonts().size(),
                            entry);
  }
  return 0;
}

}  // namespace vm::fuzz
