// Qualified styles.
#include "style/QualifiedStyle.h"

namespace vm {

// Takes over the qualifier text and its compiled condition, which is freed with this object.
QualifiedStyle::QualifiedStyle(std::string qualifier, std::unique_ptr<CondTest> condition)
    : qualifier_(std::move(qualifier)), condition_(std::move(condition)) {}

QualifiedStyle::~QualifiedStyle() = default;

}  // namespace vm
