// The double-byte library's forms of reading, laying out and searching text, which the parser,
// the box maker and the text term ask of the variant.
#include "dbcs/DbcsByteClass.h"
#include "dbcs/DbcsSearchText.h"
#include "dbcs/DbcsTextRunBox.h"
#include "variant/Variant.h"

namespace vm {

const DoubleByteText* VariantDoubleByteText() {
  static const DoubleByteText forms{DbcsByteClasses(), MakeDbcsTextRun, DbcsSearchText};
  return &forms;
}

}  // namespace vm
