// Style-sheet and navigator associations.
#include "sgml/resources/StyleSpec.h"

namespace vm {

// Builds a counted external identifier that also carries a kind; Make adopts the new object into
// the reference it returns.
CountedRef<StyleSpec> StyleSpec::Make(EntityResolver* resolver, Atom* baseDir, const char* name,
                                      const char* file, int kind) {
  return CountedRef<StyleSpec>::Adopt(new StyleSpec(resolver, baseDir, name, file, kind));
}

// Keeps only the low 8 bits of kind.
StyleSpec::StyleSpec(EntityResolver* resolver, Atom* baseDir, const char* name, const char* file,
                     int kind)
    : ExtId(resolver, baseDir, name, file, nullptr, kExtGeneralEntity),
      kind_(static_cast<uint8_t>(kind)) {}

}  // namespace vm
