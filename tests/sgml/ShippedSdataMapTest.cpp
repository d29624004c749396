// The SDATA maps the project ships for the ISO 8879 entity sets: what an entity of each set
// becomes in each library's code page, compiled as the engine compiles them.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>

#include "core/Atom.h"
#include "sgml/model/FontDesc.h"
#include "sgml/parser/SdataMap.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"

namespace vm {
namespace {

const std::string kSdataDir = VM_DATA_DIR "/sdata/";

enum Kind { kCodePage, kSymbolFace, kFallback };

struct Row {
  const char* sdata;
  const char* text;
  Kind kind;
};

std::string Describe(const Row& row) {
  static const char* const kKinds[] = {"code page", "symbol face", "fallback"};
  return std::string(row.sdata) + " as " + kKinds[row.kind];
}

void ExpectRows(const std::string& mapPath, const std::vector<Row>& rows) {
  test::ScratchDir scratch;
  test::TestContext context(scratch.Path());
  SdataMap map(mapPath, scratch / "sdata.mpc");
  ASSERT_TRUE(map.IsLoaded()) << mapPath;
  for (const Row& row : rows) {
    SCOPED_TRACE(Describe(row));
    std::unique_ptr<SdataReplacement> found = map.Lookup(row.sdata);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text.value_or("<none>"), row.text);
    if (row.kind == kSymbolFace) {
      ASSERT_NE(found->font, nullptr);
      ASSERT_NE(found->font->FontFamily(), nullptr);
      EXPECT_STREQ(found->font->FontFamily()->Text(), "Symbol");
    } else {
      EXPECT_EQ(found->font, nullptr);
    }
  }
}

// One entity of each set; each kind of answer among them.
TEST(ShippedSdataMap, Windows1252) {
  ExpectRows(kSdataDir + "sdata.map",
             {
                 {"[eacute]", "\xE9", kCodePage},                  // ISOlat1
                 {"[lstrok]", "l", kFallback},                     // ISOlat2
                 {"[trade ]", "\x99", kCodePage},                  // ISOnum: 1252 has it
                 {"[lt    ]", "<", kCodePage},                     // ISOnum
                 {"[mdash ]", "\x97", kCodePage},                  // ISOpub
                 {"[acute ]", "\xB4", kCodePage},                  // ISOdia
                 {"[le    ]", "\xA3", kSymbolFace},                // ISOtech
                 {"[b.alpha ]", "a", kSymbolFace},                 // ISOgrk4
                 {"[aacgr ]", "a", kSymbolFace},                   // ISOgrk2: its base letter
                 {"[Delta ]", "D", kSymbolFace},                   // ISOgrk3
                 {"[bgr   ]", "b", kSymbolFace},                   // ISOgrk1
                 {"[nearr ]", "<north east arrow>", kFallback},    // ISOamsa
                 {"[minusb]", "<squared minus>", kFallback},       // ISOamsb
                 {"[ulcorn]", "<top left corner>", kFallback},     // ISOamsc
                 {"[gnap  ]", "<greater, not approximate>", kFallback},  // ISOamsn
                 {"[aleph ]", "\xC0", kSymbolFace},                // ISOtech
                 {"[ohm   ]", "W", kSymbolFace},                   // ISOnum: the omega glyph
                 {"[angst ]", "\xC5", kCodePage},                  // ISOtech: A with ring
                 {"[sub   ]", "\xCC", kSymbolFace},                // ISOtech
                 {"[lsim  ]", "<less-than or equivalent to>", kFallback},  // ISOamsr
                 {"[boxh  ]", "-", kFallback},                     // ISObox
                 {"[boxdr ]", "+", kFallback},                     // ISObox
                 {"[zhcy  ]", "zh", kFallback},                    // ISOcyr1
                 {"[DJcy  ]", "Dj", kFallback},                    // ISOcyr2
                 {"[fjlig ]", "fj", kCodePage},                    // ISOpub, no XML twin
             });
}

// The double-byte library's own map: Shift-JIS pairs where 1252 had single bytes or nothing.
TEST(ShippedSdataMap, ShiftJis) {
  ExpectRows(kSdataDir + "cp932/sdata.map",
             {
                 {"[eacute]", "e", kFallback},           // no Latin-1 letters in Shift-JIS
                 {"[ne    ]", "\x81\x82", kCodePage},    // a pair, not the Symbol face
                 {"[le    ]", "\xA3", kSymbolFace},      // the code page has only the slanted one
                 {"[bgr   ]", "\x83\xC0", kCodePage},    // Greek beta
                 {"[zhcy  ]", "\x84\x77", kCodePage},    // Cyrillic zhe
                 {"[lt    ]", "<", kCodePage},
                 {"[boxh  ]", "\x84\x9F", kCodePage},    // line drawing
                 {"[aleph ]", "\xC0", kSymbolFace},
                 {"[trade ]", "(TM)", kFallback},
             });
}

// The two quoted texts after SDATA on a statement line; false for another line.
bool StatementTexts(const std::string& line, std::string& name, std::string& text) {
  if (line.rfind("SDATA \"", 0) != 0) return false;
  size_t nameEnd = line.find('"', 7);
  if (nameEnd == std::string::npos || line.compare(nameEnd, 3, "\" \"") != 0) return false;
  size_t textEnd = line.find('"', nameEnd + 3);
  if (textEnd == std::string::npos) return false;
  name = line.substr(7, nameEnd - 7);
  text = line.substr(nameEnd + 3, textEnd - nameEnd - 3);
  return true;
}

// Every statement of both maps: one definition per SDATA text, and no answer that is itself
// an SDATA placeholder.
TEST(ShippedSdataMap, EveryTextOnceAndNoPlaceholders) {
  for (const char* name : {"sdata.map", "cp932/sdata.map"}) {
    SCOPED_TRACE(name);
    std::ifstream in(kSdataDir + name);
    ASSERT_TRUE(in) << name;
    std::set<std::string> seen;
    std::string line, sdata, text;
    while (std::getline(in, line)) {
      if (!StatementTexts(line, sdata, text)) continue;
      EXPECT_TRUE(seen.insert(sdata).second) << line;
      EXPECT_FALSE(text.empty()) << line;
      // "[ ]" stands for a rectangle; "[name ]" would be a placeholder.
      EXPECT_FALSE(text.size() >= 3 && text.front() == '[' && std::isalpha(text[1]) &&
                   text.back() == ']')
          << line;
    }
    EXPECT_GT(seen.size(), 950u);
  }
}

}  // namespace
}  // namespace vm
