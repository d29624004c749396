// Content models of element declarations: the declared-content or model-group token and the
// exclusion and inclusion groups.
#pragma once

#include <cstdint>
#include <memory>

#include "core/RefCounted.h"
#include "core/SmallBlockPool.h"
#include "sgml/model/NameList.h"

namespace vm {

class NameList;
class ContentNameToken;

// Base of the tokens the declaration parser builds. Occurrence: 0 "?", 1 exactly once, 2 "*",
// 3 "+".
class ContentToken : public PooledObject {
 public:
  enum Occurrence : uint8_t { kOptional = 0, kOnce = 1, kAny = 2, kOneOrMore = 3 };

  // From "?", "*", "+"; any other character means exactly once.
  explicit ContentToken(char occurrence);
  ContentToken(const ContentToken&) = delete;
  ContentToken& operator=(const ContentToken&) = delete;

  virtual ContentNameToken* AsNameToken() { return nullptr; }
  virtual bool IsGroup() const { return false; }
  virtual ~ContentToken() = default;

  int Occurrence() const { return occurrence_; }

 private:
  uint8_t occurrence_;
};

// Counted; the last release deletes the root token and both name lists.
class ContentModel : public RefCounted<ContentModel>, public PooledObject {
 public:
  // The token is none for a model group the parser keeps elsewhere.
  explicit ContentModel(std::unique_ptr<ContentToken> root);

  ContentToken* Root() const { return root_.get(); }
  NameList* Exclusions() const { return exclusions_.get(); }
  NameList* Inclusions() const { return inclusions_.get(); }
  // A previous list is deleted.
  void SetExclusions(std::unique_ptr<NameList> names) { exclusions_ = std::move(names); }
  void SetInclusions(std::unique_ptr<NameList> names) { inclusions_ = std::move(names); }

 private:
  friend class RefCounted<ContentModel>;
  ~ContentModel();

  std::unique_ptr<ContentToken> root_;
  std::unique_ptr<NameList> exclusions_;
  std::unique_ptr<NameList> inclusions_;
};

}  // namespace vm
