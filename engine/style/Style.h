// The style rule for one element name: its properties, the enclosing elements it asks for
// (context), the place among same-named siblings it asks for (occurrence), and its qualified
// variants.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/NodeList.h"
#include "style/QualifiedStyle.h"
#include "style/StyleFormat.h"

namespace vm {

class ElemNode;

// OCCUR codes, in the order the letters of kOccurrenceLetters show them.
enum StyleOccurrence : uint8_t {
  kOccurAll = 0,
  kOccurFirst = 1,
  kOccurMiddle = 2,
  kOccurLast = 3,
  kOccurNonFirst = 4,
  kOccurNonMiddle = 5,
  kOccurNonLast = 6,
};
inline constexpr char kOccurrenceLetters[] = "AFMLfml";

class Style : public StyleFormat {
 public:
  // A TAG text: an element name alone, or the enclosing names from the outermost to the parent
  // followed by the element name, separated by commas.
  explicit Style(std::string_view tag, uint8_t occurrence = kOccurAll);
  ~Style() override;

  // "#" and the entity name for an entity style.
  const std::string& GetElementName() const { return elementName_; }
  // The enclosing names, innermost first; none without context.
  const char* GetContext() const { return context_ ? context_->c_str() : nullptr; }
  uint8_t Occurrence() const { return occurrence_; }
  char OccurrenceLetter() const { return kOccurrenceLetters[occurrence_ % 7]; }
  Style* Next() const { return static_cast<Style*>(OwnerListItem::Next()); }
  Style* Prev() const { return static_cast<Style*>(OwnerListItem::Prev()); }

  // Qualified styles, in the order they were added.
  QualifiedStyle* FirstQualified() const {
    return static_cast<QualifiedStyle*>(qualified_.First());
  }
  // By qualifier text, case-blind; none when absent.
  QualifiedStyle* FindQualified(std::string_view qualifier) const;
  // The found one, else a new one compiled from the text; none when it does not compile (the
  // syntax error has been reported).
  QualifiedStyle* GetQualified(std::string_view qualifier);
  void RemoveQualified(std::string_view qualifier);

  // The occurrence test, then the context test from the parent.
  bool Matches(const ElemNode* element) const;
  // The context test only, from the element that holds the reference.
  bool MatchesEntity(const ElemNode* element) const;

  // BEFORE and AFTER part setters: the unset value (none, 0, or 7 for the font offset) makes no
  // part, and a part that says nothing afterwards is dropped.
  void SetBeforeText(const char* text);
  void SetBeforeFontFamily(const char* text);
  void SetBeforeFontColor(const char* text);
  void SetBeforeFontSize(uint8_t size);
  void SetBeforeFontSlant(uint8_t slant);
  void SetBeforeFontWeight(uint8_t weight);
  void SetBeforeFontScale(int16_t scale);
  void SetBeforeFontOffset(uint8_t nibble);
  void SetBeforeRule(uint8_t rule);
  void SetAfterText(const char* text);
  void SetAfterFontFamily(const char* text);
  void SetAfterFontColor(const char* text);
  void SetAfterFontSize(uint8_t size);
  void SetAfterFontSlant(uint8_t slant);
  void SetAfterFontWeight(uint8_t weight);
  void SetAfterFontScale(int16_t scale);
  void SetAfterFontOffset(uint8_t nibble);
  void SetAfterRule(uint8_t rule);

 private:
  bool MatchesOccurrence(const ElemNode* element) const;
  template <typename Set>
  void EditBefore(bool unset, Set set);
  template <typename Set>
  void EditAfter(bool unset, Set set);

  NodeList qualified_;
  size_t qualifiedCount_ = 0;
  // Qualified styles by upper-case qualifier, made once a style has several, so reading a sheet
  // with many stays in proportion to its size.
  std::unique_ptr<std::unordered_map<std::string, QualifiedStyle*>> qualifiedIndex_;
  std::string elementName_;
  std::optional<std::string> context_;
  uint8_t occurrence_;
};

}  // namespace vm
