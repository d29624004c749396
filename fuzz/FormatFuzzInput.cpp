// The formatting targets' document and style sheet.
#include "FormatFuzzInput.h"

#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"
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
  Style* see = sheet->AddStyle(new Style("SEE"));
  see->SetBeforeText("see");
  Style* logo = sheet->AddStyle(new Style("#logo"));
  logo->SetBeforeText("[");
  logo->SetAfterText("]");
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
