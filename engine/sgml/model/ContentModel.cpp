// Content models and their tokens.
#include "sgml/model/ContentModel.h"

#include "sgml/model/NameList.h"

namespace vm {

ContentToken::ContentToken(char occurrence) {
  switch (occurrence) {
    case '?': occurrence_ = kOptional; break;
    case '*': occurrence_ = kAny; break;
    case '+': occurrence_ = kOneOrMore; break;
    default: occurrence_ = kOnce; break;
  }
}

ContentModel::ContentModel(ContentToken* root) : root_(root) {}

ContentModel::~ContentModel() {
  delete root_;
  delete exclusions_;
  delete inclusions_;
}

void ContentModel::SetExclusions(NameList* names) {
  delete exclusions_;
  exclusions_ = names;
}

void ContentModel::SetInclusions(NameList* names) {
  delete inclusions_;
  inclusions_ = names;
}

}  // namespace vm
