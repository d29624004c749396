// Plain-text export: walks an element subtree and writes the text a reader would see under a
// style sheet, without fonts. Element text in document order, the styles' BEFORE and AFTER
// texts, automatic numbers as text, a blank line for each break, hidden elements left out, and
// lines ended at the first blank or tab after 50 characters.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "layout/MergeCache.h"
#include "layout/NumberingState.h"
#include "sgml/model/DocWalker.h"

namespace vm {

class AttrDefSet;
class AttrValue;
class ElemNode;
class ElementType;
class Entity;
class GeneratedFormat;
class OutFile;
class SgmlDoc;
class Style;
class StyleFormat;
class StyleList;
class StyleSheet;
class TextMark;

class TextExporter : public DocWalker {
 public:
  // Writes into the output, which the exporter owns; resets the sheet's counters.
  TextExporter(std::unique_ptr<OutFile> output, SgmlDoc& document, StyleSheet& sheet);
  ~TextExporter() override;

  int StartElement(ElemNode* element) override;
  int CharacterData(ElemNode* element, int64_t from, int64_t to) override;
  int EndElement(ElemNode* element) override;

  // The only writer of the output.
  void PutChar(uint8_t character);
  void PutText(std::string_view text);
  void RequestBreak() { breakPending_ = true; }
  void NewLine() { PutChar('\n'); }

  // Closes the output: 1 when the file was created, fully written and put in place.
  int Close();

 private:
  struct Generated {
    ElemNode* current;
    ElemNode* holder;
    TextMark* mark;
    const AttrValue* const* values;
    const AttrDefSet* defs;
  };

  StyleList* ListFor(ElementType* type);
  // The style merged with each qualified style whose condition holds, pushed and counted.
  StyleFormat* PushStyle(Style* style, ElemNode* element, Entity* entity);
  void PopStyle();
  void WriteLines(const GeneratedFormat* part, const Generated& where);
  void WriteGenerated(const char* templateText, const Generated& where);
  void CopyText(int64_t from, int64_t to);
  void AdvanceMark(int64_t position);
  // Writes what the mark stands for; answers the position from which text continues.
  int64_t HandleMark(TextMark* mark, ElemNode* element);
  void WriteEntityRef(TextMark* mark, ElemNode* element);

  std::unique_ptr<OutFile> output_;
  SgmlDoc& document_;
  StyleSheet& sheet_;
  std::vector<StyleFormat*> styles_;
  MergeCache mergeCache_;
  NumberingState numbering_;
  int32_t column_ = 0;
  TextMark* nextMark_ = nullptr;
  bool breakPending_ = false;
  // The style list of each element type, looked up once: kept here rather than in the types'
  // user slots, which a formatting pass may be using.
  std::unordered_map<ElementType*, StyleList*> lists_;
};

// Writes the element's subtree (none: the document's root) as plain text to the named file.
// 1 when the file was created, fully written and put in place; 0 otherwise, and then the file
// that was there before is kept.
int ExportPlainText(SgmlDoc& document, ElemNode* element, StyleSheet& sheet, const char* path);

}  // namespace vm
