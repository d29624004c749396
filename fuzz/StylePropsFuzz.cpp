// Fuzz target of hosts' property arrays: the input is a list of steps, separated by NUL bytes,
// applied to one array and a fixed style sheet. A step that begins with "p" sets an entry: its
// next two bytes choose the group (0..3) and the index (0..40) and the rest is the text. Any
// other step applies the whole array to a rule: its next byte chooses the OCCUR value (0..7) and
// the rest is the rule's TAG text, optionally followed by a 0x01 byte and a qualifier. A refused
// entry must stay as it was and a refused rule change must leave the saved sheet as it was; at the
// end the sheet is saved, read back and saved again, and both saves must agree.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "SheetFuzzText.h"
#include "api/PropTexts.h"
#include "api/StylePropEdit.h"
#include "style/StyleSheet.h"

namespace vm::fuzz {
namespace {

const char kSheet[] =
    "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">\n"
    "<STYLESHEET NAME=\"Props\">\n"
    "<SHEET><MARGINS LEFT=\"2\" TOP=\"1\"></SHEET>\n"
    "<STYLE TAG=\"PART\"><FONT-FAMILY V=\"Arial\"><FONT-SIZE V=10><BREAK-BEFORE>\n"
    "<QUAL-STYLE QUAL=\"NOT [ID]\"><FONT-WEIGHT V=Bold></QUAL-STYLE>\n"
    "</STYLE>\n"
    "<STYLE TAG=\"PARTS,PART\" OCCUR=Last><FONT-SLANT V=Italic><A-TEXT V=\"end\"></STYLE>\n"
    "<STYLE TAG=\"#GIF\"><ICON V=\"warn\"></STYLE>\n"
    "</STYLESHEET>\n";

[[noreturn]] void Fail(const char* what, const std::string& before, const std::string& after) {
  std::fprintf(stderr, "%s\nBEFORE\n%s\nAFTER\n%s\n", what, before.c_str(), after.c_str());
  std::abort();
}

void ApplyStep(StyleSheet& sheet, char** props, std::string_view step) {
  if (step.size() < 2) return;
  if (step[0] == 'p' && step.size() >= 3) {
    const VmWord group = static_cast<unsigned char>(step[1]) % 4;
    const VmWord index = static_cast<unsigned char>(step[2]) % 41;
    const std::string text(step.substr(3));
    char* old = PropInRange(group, index) ? props[group * kStylePropCount + index] : nullptr;
    if (!SetPropText(props, group, index, text.c_str()) && PropInRange(group, index) &&
        props[group * kStylePropCount + index] != old)
      Fail("a refused text changed the entry", "", text);
    return;
  }
  const VmWord occur = static_cast<unsigned char>(step[1]) % 8;
  std::string rule(step.substr(2));
  std::string qualifier;
  const size_t split = rule.find('\x01');
  if (split != std::string::npos) {
    qualifier = rule.substr(split + 1);
    rule.resize(split);
  }
  const std::string before = SavedText(sheet);
  if (!SetRuleProps(sheet, rule.c_str(), occur, split == std::string::npos ? nullptr
                                                                           : qualifier.c_str(),
                    props)) {
    const std::string after = SavedText(sheet);
    if (after != before) Fail("a refused change changed the sheet", before, after);
  }
}

}  // namespace

int FuzzStyleProps(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  SheetFuzzContext context(data, size);
  std::string saved;
  ParseSheetDocument(kSheet, sizeof kSheet - 1, [&](SgmlDoc* doc) {
    if (!doc) std::abort();
    CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>(doc);
    char* props[kPropEntries] = {};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; at <= input.size();) {
      size_t end = input.find('\0', at);
      if (end == std::string_view::npos) end = input.size();
      ApplyStep(*sheet, props, input.substr(at, end - at));
      at = end + 1;
    }
    for (char*& entry : props) ReturnPropText(entry);
    saved = SavedText(*sheet);
  });
  std::string again;
  ParseSheetDocument(saved.data(), saved.size(), [&](SgmlDoc* doc) {
    if (!doc) Fail("the saved sheet does not parse", saved, "");
    CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>(doc);
    again = SavedText(*sheet);
  });
  if (again != saved) Fail("the saved sheet reads back otherwise", saved, again);
  return 0;
}

}  // namespace vm::fuzz
