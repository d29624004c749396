// The content token that names declared content ("#ANY", "#EMPTY", "#CDATA", "#RCDATA").
#pragma once

#include <string>

#include "sgml/model/ContentModel.h"

namespace vm {

// Occurrence "?" (0), as a declared-content token always has.
class ContentNameToken : public ContentToken {
 public:
  explicit ContentNameToken(std::string name) : ContentToken('?'), name_(std::move(name)) {}

  ContentNameToken* AsNameToken() override { return this; }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace vm
