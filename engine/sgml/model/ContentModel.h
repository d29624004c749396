// Content models of element declarations: the declared-content or model-group token and the
// exclusion and inclusion groups.
#pragma once

#include <cstdint>

namespace vm {

class NameList;
class ContentNameToken;

// Base of the tokens the declaration parser builds. Occurrence: 0 "?", 1 exactly once, 2 "*",
// 3 "+".
class ContentToken {
 public:
  enum Occurrence : uint8_t { kOptional = 0, kOnce = 1, kAny = 2, kOneOrMore = 3 };

  // From "?", "*", "+"; any other character means exactly once.
  explicit ContentToken(char occurrence);
  ContentToken(const ContentToken&) = delete;
  ContentToken& operator=(const ContentToken&) = delete;

  virtual ContentNameToken* AsNameToken() { return nullptr; }
  virtual int IsGroup() const { return 0; }
  virtual ~ContentToken() = default;

  int Occurrence() const { return occurrence_; }

 private:
  uint8_t occurrence_;
};

// Counted; the last release deletes the root token and both name lists.
class ContentModel {
 public:
  // Takes over the token (none for a model group the parser keeps elsewhere).
  explicit ContentModel(ContentToken* root);
  ContentModel(const ContentModel&) = delete;
  ContentModel& operator=(const ContentModel&) = delete;

  ContentModel* AddRef() {
    ++uses_;
    return this;
  }
  void Release() {
    if (--uses_ == 0) delete this;
  }
  uint32_t UseCount() const { return uses_; }

  ContentToken* Root() const { return root_; }
  NameList* Exclusions() const { return exclusions_; }
  NameList* Inclusions() const { return inclusions_; }
  // Takes over the list; a previous one is deleted.
  void SetExclusions(NameList* names);
  void SetInclusions(NameList* names);

 private:
  ~ContentModel();

  uint32_t uses_ = 1;
  ContentToken* root_;
  NameList* exclusions_ = nullptr;
  NameList* inclusions_ = nullptr;
};

}  // namespace vm
