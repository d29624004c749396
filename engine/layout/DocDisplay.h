// A document display: the root node of a display, holding the document, the style sheet and the
// options it was formatted with, the palette of its last run and the arena of every box of its
// tree. It lives under the engine's display root from creation to its last Release.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/Arena.h"
#include "core/CountedRef.h"
#include "layout/DisplayNode.h"
#include "layout/Palette.h"

namespace vm {

class ElementType;
class StyleList;

// Option bits of a display.
inline constexpr uint32_t kDisplayShowTags = 0x1;
inline constexpr uint32_t kDisplayShowProcInstrs = 0x2;

class DocDisplay : public DisplayNode {
 public:
  // Formats the start element's subtree (none: the document's root) once Reformat runs; takes a
  // use of the document and a handle reference on the sheet; one use, the caller's; the last
  // child of the display root.
  DocDisplay(SgmlDoc* document, vm::StyleSheet* sheet, uint32_t options,
             ElemNode* startElement = nullptr);
  ~DocDisplay() override;

  DisplayKind Kind() override { return DisplayKind::kDocument; }
  DisplayNode* AddRef() override;
  // Deletes the display at the last use.
  void Release() override;
  SgmlDoc* Document() override { return document_.Get(); }
  vm::StyleSheet* StyleSheet() override { return sheet_; }
  void* Navigator() override { return nullptr; }
  vm::Palette* Palette() override { return palette_.get(); }
  DisplayNode* RootDisplay() override { return this; }
  uint32_t Options() override { return options_; }
  // A change of the tag or instruction bits formats the display again, its views following;
  // from inside a host call the change waits for the outermost frame with the reformat.
  void SetOptions(uint32_t options) override;
  // Clears and formats the whole display again. Nothing while the display is being formatted:
  // a host handler called from the pass must not pull the boxes from under it.
  void Reformat() override;
  // Deletes the sub-displays and the boxes and frees the arena (not while formatting).
  void Clear(int keepState) override;
  std::unique_ptr<Formatter> CreateFormatter(DisplayNode* node, NodeList* output,
                                             SgmlDoc* document, CharFormat* format,
                                             ElemNode* startElement) override;
  // Runs the formatter's pass as the display's run: the style lists of the sheet, fresh style
  // caches and the palette they give.
  virtual void RunFormatter(Formatter& formatter);
  Arena* BoxArena() override { return &arena_; }

  // The sheet's style list for the element type, looked up once per run.
  StyleList* StyleListFor(ElementType* type);
  bool IsFormatting() const { return formatting_ != 0; }
  uint32_t UseCount() const { return useCount_; }

 private:
  void ApplyOptions(uint32_t options);

  uint32_t useCount_ = 1;
  CountedRef<SgmlDoc> document_;
  vm::StyleSheet* sheet_;
  uint32_t options_;
  std::unique_ptr<vm::Palette> palette_;
  Arena arena_;
  int formatting_ = 0;
  // Kept here rather than in the element types' user slots, which another display of the same
  // document formatting inside this run (from a host handler) would overwrite.
  std::unordered_map<ElementType*, StyleList*> styleLists_;
};

}  // namespace vm
