// A variant of a style that applies where its condition (the QUAL expression) holds.
#pragma once

#include <memory>
#include <string>

#include "core/NodeList.h"
#include "style/CondTest.h"
#include "style/StyleFormat.h"

namespace vm {

class QualifiedStyle : public StyleFormat, public ListNode {
 public:
  QualifiedStyle(std::string qualifier, std::unique_ptr<CondTest> condition);
  ~QualifiedStyle() override;

  const std::string& Qualifier() const { return qualifier_; }
  CondTest* Condition() const { return condition_.get(); }
  QualifiedStyle* Next() const { return static_cast<QualifiedStyle*>(ListNode::Next()); }

 private:
  std::string qualifier_;
  std::unique_ptr<CondTest> condition_;
};

}  // namespace vm
