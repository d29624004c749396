// Associations of a document type with a style sheet or a navigator definition.
#pragma once

#include <cstdint>
#include <vector>

#include "core/CountedRef.h"
#include "sgml/ExtId.h"

namespace vm {

// An external identifier named by the association's name, whose system identifier is the file
// (relative to the base directory, the folder of the ENTITYRC file that names it), with the
// association's kind. Counted as every ExtId.
class StyleSpec : public ExtId {
 public:
  enum Kind : uint8_t { kStyleSheet = 0, kNavigator = 1 };

  static CountedRef<StyleSpec> Make(EntityResolver* resolver, Atom* baseDir, const char* name,
                                    const char* file, int kind);

  int Kind() const { return kind_; }

 private:
  StyleSpec(EntityResolver* resolver, Atom* baseDir, const char* name, const char* file,
            int kind);
  ~StyleSpec() override = default;

  uint8_t kind_;
};

// Associations in order, each holding a use.
using StyleSpecList = std::vector<CountedRef<StyleSpec>>;

}  // namespace vm
