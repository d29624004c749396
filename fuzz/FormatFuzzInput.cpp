// The formatting targets' document and style sheet.
#include "FormatFuzzInput.h"

#include <utility>

#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"
#include "style/SpacingValue.h"
#include "style/Format.h"
#include "style/Style.h"
#include "style/StyleSheet.h"

namespace vm::fuzz {

namespace {

int Accept(const VmParseRecord*, VmWord) { return 1; }

Style* Block(StyleSheet& sheet, const char* tag, int16_t above, int16_t below) {
  Style* style = sheet.AddStyle(new Style(tag));
  style->SetBreakBefore(Format::kBreakBefore);
  style->SetBreakAfter(Format::kBreakAfter);
  style->SetSpaceAbove(above);
  style->SetSpaceBelow(below);
  return style;
}

// What lines measure and paint: indents, alignment, leading, space above, baseline offsets,
// decorations and change bars.
void AddLineStyles(StyleSheet& sheet) {
  Style* indented = Block(sheet, "IND", 4, 0);
  indented->SetSpaceLeft(SpcValueMake(kSpcAbsolute, 10));
  indented->SetSpaceRight(SpcValueMake(kSpcAbsolute, 5));
  indented->SetSpaceIndent(SpcValueMake(kSpcAbsolute, 8));
  indented->SetLeading(2);
  Style* centred = Block(sheet, "C", 0, 0);
  centred->SetJustify(Format::kJustifyCenter);
  centred->SetSpaceLeft(SpcValueMake(kSpcAbsolute, 30));
  Style* right = Block(sheet, "R", 0, 0);
  right->SetJustify(Format::kJustifyRight);
  right->SetLine(0x10);
  // Offsets are stored as the offset + 7.
  Style* raised = sheet.AddStyle(new Style("SUP"));
  raised->SetFontOffset(3 + 7);
  raised->SetChangeBar(Format::kChangeBar);
  raised->SetLine(0x30);
  Style* lowered = sheet.AddStyle(new Style("SUB"));
  lowered->SetFontOffset(-2 + 7);
  lowered->SetLine(0x20);
  lowered->SetFontSize(20);
}

// A CALS table (its parts known by their element names) and style tables of rows and cells.
void AddTableStyles(StyleSheet& sheet) {
  Block(sheet, "TABLE", 2, 2)->SetTableKind(3);
  Block(sheet, "ENTRY", 0, 0);
  Block(sheet, "STBL", 0, 0)->SetTableKind(1);
  Block(sheet, "SNL", 0, 0)->SetTableKind(2);
  sheet.AddStyle(new Style("TR"))->SetTableKind(4);
  sheet.AddStyle(new Style("TD"))->SetTableKind(5);
  sheet.AddStyle(new Style("TD2"))->SetTableKind(7);
  sheet.AddStyle(new Style("SQ"))->SetTableKind(13);
}

// Mathematics: each role on an element of its own; a raised Above whose rows keep the offset
// inside them, and a superior with BEFORE and AFTER texts the enclosing pass shows.
void AddMathStyles(StyleSheet& sheet) {
  const std::pair<const char*, uint8_t> roles[] = {{"FRAC", 1}, {"ROOT", 2}, {"IDX", 3},   {"SUPM", 4},
                                                   {"SUBM", 5}, {"OVER", 6}, {"UNDER", 7}};
  for (const auto& [tag, kind] : roles) {
    Style* style = sheet.AddStyle(new Style(tag));
    style->SetMathKind(kind);
    if (kind == 6) style->SetFontOffset(2 + 7);
    if (kind == 4) {
      style->SetBeforeText("^(");
      style->SetAfterText(")");
      style->SetFontSize(8);
    }
  }
}

StyleSheet* MakeSheet() {
  auto* sheet = new StyleSheet;
  Style* section = Block(*sheet, "SEC", 6, 4);
  section->SetNumbering(1);
  section->SetBeforeText("Note: \\att(ID)\\nsecond line");
  section->SetBeforeRule(3);
  section->SetAfterText("End \\gen(key) \\icon(star) \\pageno(3)");
  section->SetAfterRule(2);
  Block(*sheet, "P", 0, 4)->SetFontColor("red");
  sheet->AddStyle(new Style("LIST"))->SetNumbering(2);
  Block(*sheet, "ITEM", 2, 0)->SetNumbering(4);
  sheet->AddStyle(new Style("FIGNOTE"))->SetIcon("note");
  sheet->AddStyle(new Style("WIDGET"))->SetWidget("dial");
  sheet->AddStyle(new Style("HIDDEN"))->SetVisible(Format::kVisibleHide);
  sheet->AddStyle(new Style("QUERY"))->SetVisible(Format::kVisibleQuery);
  // Texts full of escapes: attribute values (an input may put ESC in them), a tab, icons, page
  // numbers and counts in every style, a host text, a code of no meaning and an unclosed escape.
  Style* generated = sheet->AddStyle(new Style("GEN"));
  generated->SetBeforeText(
      "\\att(A)  \\tab;\\icon(star)\\icon(A)\\pageno(roman-lw)\\pagecount(alpha-up)"
      "\\pageno(25)\\pagecount(roman-up)\\gen(key)\\27;Qx\\27;\\27;N\\27;");
  generated->SetAfterText("\\att(B) \\27;Iopen");
  Style* see = sheet->AddStyle(new Style("SEE"));
  see->SetBeforeText("see");
  Style* logo = sheet->AddStyle(new Style("#logo"));
  logo->SetBeforeText("[");
  logo->SetAfterText("]");
  AddLineStyles(*sheet);
  AddTableStyles(*sheet);
  AddMathStyles(*sheet);
  return sheet;
}

}  // namespace

CountedRef<SgmlDoc> ParseFormatInput() {
  CountedRef<ExtId> id =
      MakeCounted<ExtId>(nullptr, nullptr, nullptr, "/fuzz/input.sgm", nullptr, 0);
  HostSgmlParser parser(Accept, 0, nullptr, nullptr, nullptr, nullptr);
  parser.ParseDoc(id.Get(), false);
  SgmlDoc* document = parser.Document();
  if (!document || !document->Root()) return nullptr;
  return CountedRef<SgmlDoc>::Share(document);
}

StyleSheet& FormatFuzzSheet() {
  // Kept for the process: the sheet's styles and atoms outlive every input.
  static StyleSheet* sheet = MakeSheet();
  return *sheet;
}

}  // namespace vm::fuzz
