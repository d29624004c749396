// Content models and their tokens.
#include "sgml/model/ContentModel.h"

#include "sgml/model/NameList.h"

namespace vm {

// Turns an occurrence character into the stored enumerator, so '+' gives 3 and a comma gives 1,
// and lets a model own its root token.
ContentToken::ContentToken(char occurrence) {
  switch (occurrence) {
    case '?': occurrence_ = kOptional; break;
    case '*': occurrence_ = kAny; break;
    case '+': occurrence_ = kOneOrMore; break;
    default: occurrence_ = kOnce; break;
  }
}

ContentModel::ContentModel(std::unique_ptr<ContentToken> root) : root_(std::move(root)) {}

ContentModel::~ContentModel() = default;

}  // namespace vm
