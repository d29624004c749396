// Style formats: parts and merge.
#include "style/StyleFormat.h"

#include "core/EngineGlobals.h"

namespace vm {

// Creates the BEFORE and AFTER parts on demand, drops them when they say nothing, and lays one
// format over another. In a merge the other format's set fields win.
StyleFormat::~StyleFormat() = default;

void StyleFormat::SetPageColor(const char* text) {
  // Null clears the colour.
  pageColor_ = text ? Atom::Intern(EngineNameTable(), text) : nullptr;
}

GeneratedFormat* StyleFormat::EnsureBefore() {
  // An existing part is returned unchanged, so its earlier settings survive.
  if (!before_) before_ = std::make_unique<GeneratedFormat>();
  return before_.get();
}

GeneratedFormat* StyleFormat::EnsureAfter() {
  if (!after_) after_ = std::make_unique<GeneratedFormat>();
  return after_.get();
}

void StyleFormat::DropEmptyBefore() {
  if (before_ && before_->IsEmpty()) before_.reset();
}

void StyleFormat::DropEmptyAfter() {
  if (after_ && after_->IsEmpty()) after_.reset();
}

void StyleFormat::MergeFrom(const StyleFormat& other) {
  // Null or zero means unset, so a merge can replace a value but not clear it.
  if (other.pageColor_) pageColor_ = other.pageColor_;
  if (other.tableKind_) tableKind_ = other.tableKind_;
  // Both nibbles together: a numbering type means nothing without its own numbering kind.
  if (other.numbering_) numbering_ = other.numbering_;
  if (other.mathKind_) mathKind_ = other.mathKind_;
  // The part's content is merged into this format's own part; the two formats never share one.
  if (other.before_) EnsureBefore()->MergeFrom(*other.before_);
  if (other.after_) EnsureAfter()->MergeFrom(*other.after_);
  Format::MergeFrom(other);
}

}  // namespace vm
