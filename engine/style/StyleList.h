// All styles of one element name (or entity style name), kept in ascending order of (context,
// occurrence) so that a backward walk tries the most specific candidates first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/HashTable.h"
#include "core/OwnerList.h"
#include "style/Style.h"

namespace vm {

class ElemNode;

class StyleList : public OwningList, public HashRecord {
 public:
  explicit StyleList(std::string_view name) : name_(name) {}
  ~StyleList() override = default;

  const std::string& Name() const { return name_; }
  const char* KeyText() const override { return name_.c_str(); }
  size_t KeyLength() const override { return name_.size(); }

  Style* First() const { return static_cast<Style*>(OwnerList::First()); }
  Style* Last() const { return static_cast<Style*>(OwnerList::Last()); }

  // Takes the style into its place. When one with the same context and occurrence is present,
  // the newcomer is deleted and the present one answered; else the newcomer.
  Style* Insert(Style* style);
  // The style with this context (none: without one) and occurrence; none when absent.
  Style* Find(const char* context, uint8_t occurrence) const;
  // A style of the list is going (its destructor tells).
  void Forget(const Style* style);
  // The last style (in list order) whose test passes; none when none does.
  Style* Match(const ElemNode* element) const;
  Style* MatchEntity(const ElemNode* holder) const;
  // Every counter back to 0, at the start of a format pass.
  void ResetCounters();

 private:
  // The context (a missing one as the empty text) and the occurrence, in list order: a place is
  // found by a lookup, not a walk, however many styles share the name.
  using Place = std::pair<std::string, uint8_t>;
  static Place PlaceOf(const Style& style);

  std::string name_;
  std::map<Place, Style*> places_;
};

}  // namespace vm
