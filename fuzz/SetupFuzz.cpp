// Fuzz target of the SETUP reader: reads the input as a SETUP file and looks entries up.
#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "sgml/resources/SetupFile.h"

namespace vm::fuzz {

int FuzzSetup(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  FuzzContext context(data, size);
  SetupFile setup("/fuzz/setup");
  setup.FindByName("VIDEO");
  setup.FindByPublicId("-//X//NOTATION Y//EN");
  setup.FindFontMap("Helv");
  return 0;
}

}  // namespace vm::fuzz
