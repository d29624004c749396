// A navigator's entries for one element name: groups by qualifier, each with its title paths.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/ProbedIndex.h"
#include "core/HashTable.h"
#include "core/SList.h"
#include "core/SmallBlockPool.h"
#include "style/CondTest.h"
#include "style/TocGroupIndex.h"

namespace vm {

class DisplayNode;
class ElemNode;
class SgmlDoc;

class TocTitle : public SListItem, public PooledObject {
 public:
  TocTitle(std::optional<std::string> path, uint8_t locate)
      : path_(std::move(path)), locate_(locate) {}

  // Child element names separated by commas; none: the element is its own title.
  const char* Path() const { return path_ ? path_->c_str() : nullptr; }
  // 1 when choosing the entry shows the body rather than the title (LOCATE=BODY).
  uint8_t Locate() const { return locate_; }
  void SetLocate(uint8_t locate) { locate_ = locate; }
  TocTitle* Next() const { return static_cast<TocTitle*>(SListItem::Next()); }

 private:
  std::optional<std::string> path_;
  uint8_t locate_;
};

class TocQualGroup : public SListItem, public PooledObject {
 public:
  // Compiles the qualifier; one that does not compile leaves the group without condition (the
  // syntax error has been reported).
  explicit TocQualGroup(std::optional<std::string> qualifier);
  ~TocQualGroup() override;

  const char* Qualifier() const { return qualifier_ ? qualifier_->c_str() : nullptr; }
  CondTest* Condition() const { return condition_.get(); }
  // Every element without a condition, else the condition's answer for it.
  bool Accepts(SgmlDoc* document, ElemNode* element, DisplayNode* display) const;

  TocTitle* FirstTitle() const { return static_cast<TocTitle*>(titles_.First()); }
  TocQualGroup* Next() const { return static_cast<TocQualGroup*>(SListItem::Next()); }
  // The title of that path (missing as empty), or none.
  TocTitle* FindTitle(std::string_view path) const;
  // The title's path must be new to the group.
  void AppendTitle(TocTitle* title);
  void DeleteTitle(TocTitle* title);
  bool IsEmpty() const { return titles_.IsEmpty(); }

 private:
  struct TitleKeys {
    static std::string_view KeyOf(const TocTitle* title);
  };
  using TitleIndex = ProbedIndex<TocTitle, TitleKeys>;
  // A group may hold tens of thousands of titles, each new one looked up before it is added:
  // past this many they are also indexed by path.
  static constexpr size_t kIndexTitlesAfter = 16;
  static uint64_t HashOf(std::string_view path);

  SList titles_;
  TocTitle* lastTitle_ = nullptr;
  size_t titleCount_ = 0;
  std::unique_ptr<TitleIndex> titleIndex_;
  std::optional<std::string> qualifier_;
  std::unique_ptr<CondTest> condition_;
};

class TocBody : public HashRecord {
 public:
  explicit TocBody(std::string_view elementName);
  ~TocBody() override;

  const char* KeyText() const override { return name_->Text(); }
  size_t KeyLength() const override { return name_->Length(); }
  Atom* ElementName() const { return name_.Get(); }

  TocQualGroup* FirstQualGroup() const { return static_cast<TocQualGroup*>(groups_.First()); }
  // The first group of that qualifier (missing as empty), or none.
  TocQualGroup* FindGroup(std::string_view qualifier) const;

  // 1 added; 0 when an equal entry existed (its locate flag is replaced). The path loses the
  // separators around it; an empty path counts as none.
  int AddEntry(const char* titlePath, const char* qualifier, uint8_t locate);
  // Deletes the group when its last title goes.
  void DeleteTitle(TocQualGroup* group, TocTitle* title);

  // The title element of an element of this body: each group that accepts it, each title in
  // order, the first that resolves. Flags get 4 when that title's locate flag is set.
  ElemNode* FindTitle(SgmlDoc* document, ElemNode* element, uint32_t& flags,
                       DisplayNode* display) const;
  // The element itself for no path; else the first child of the first name, and the rest
  // below it (later children of that name are not tried).
  static ElemNode* ResolveTitle(ElemNode* element, const char* path);

 private:
  SList groups_;
  TocQualGroup* lastGroup_ = nullptr;
  // Each group by its qualifier (missing as empty): a body may hold tens of thousands.
  TocGroupIndex groupIndex_;
  CountedRef<Atom> name_;
};

}  // namespace vm
