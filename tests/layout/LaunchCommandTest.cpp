// Launch texts become argument vectors: the program part with its backslash pairs, the rest
// expanded and split at blanks, the file and system variables always inside one argument, and
// nothing at all when the expansion would be cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "layout/LaunchCommand.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/SgmlTables.h"
#include "support/TestContext.h"

namespace vm {
namespace {

// Puts brackets around each argument, so a blank kept inside one argument reads differently from a
// split: [a b] against [a][b].
std::string Join(const std::vector<std::string>& argv) {
  std::string out;
  for (const std::string& arg : argv) out += "[" + arg + "]";
  return out;
}

class LaunchCommandTest : public ::testing::Test {
 protected:
  // The value holds a blank on purpose: expanding \att(SCALE) must give two arguments, 50 and
  // percent.
  void SetUp() override {
    AttrDef* scale = dtd_->DefineAttr(Atom::Intern(EngineNameTable(), "SCALE"), kReservedCdata,
                                      kReservedImplied, 0, nullptr, nullptr);
    values_ = NewAttrValueArray(1);
    values_[0] = new AttrValue(scale, std::string_view("50 percent"));
  }
  // The values go first, because they were made from an AttrDef that dtd_ defined.
  void TearDown() override {
    DeleteAttrValues(values_, false);
    dtd_->Release();
  }

  // A null file or system leaves that variable undefined, which is not the same as an empty one. A
  // missing result becomes "cut", which no vector can produce, since Join starts every non-empty
  // one with a bracket.
  std::string Expand(const std::string& text, const char* file, const char* system) {
    LaunchVarTable variables;
    if (file) DictDefine(variables, "file", file);
    if (system) DictDefine(variables, "system", system);
    auto argv = LaunchTemplateExpand(text, nullptr, values_, nullptr, variables);
    return argv ? Join(*argv) : "cut";
  }

  // Declared before dtd_, so the context is built before the Dtd is created.
  test::TestContext context_;
  Dtd* dtd_ = new Dtd;
  AttrValueArray values_ = nullptr;
};

TEST_F(LaunchCommandTest, TextsGiveArgumentVectors) {
  // Six characters and 394 more make 400, longer than the 300 x's that are cut when written in the
  // text itself. The file's value therefore does not count against the expander's limit.
  const std::string longPath = "/data/" + std::string(394, 'p');
  ASSERT_EQ(longPath.size(), 400u);
  // C++ escaping doubles the backslashes again: the pairs row holds two real backslashes before
  // srv, bin and view, and each pair becomes one slash. In the last row the literal is broken
  // after \x1e because b is a hex digit and would otherwise join the escape.
  struct Row {
    const char* name;
    std::string text;
    const char* file;
    const char* system;
    std::string argv;
  } rows[] = {
      {"program alone", "xdg-open", "/d/a.pdf", nullptr, "[xdg-open]"},
      {"separators after the program", "xdg-open \t\r\n", "/d/a.pdf", nullptr, "[xdg-open]"},
      {"file variable", "xdg-open \\file", "/d/a.pdf", nullptr, "[xdg-open][/d/a.pdf]"},
      {"file with blanks and quotes stays one argument", "viewer -q \\file;",
       "/d/my \"book\" one.pdf", nullptr, "[viewer][-q][/d/my \"book\" one.pdf]"},
      {"system with blanks", "viewer --path=\\system; -x", nullptr, "/r/a b.pdf",
       "[viewer][--path=/r/a b.pdf][-x]"},
      {"a variable not given is ?", "viewer \\file \\system", nullptr, nullptr, "[viewer][?][?]"},
      {"backslash pairs in the program part, mapped to a path here", "\\\\srv\\\\bin\\\\view -a", nullptr, nullptr,
       "[/srv/bin/view][-a]"},
      {"data attribute split at its blank", "viewer -s \\att(SCALE)", nullptr, nullptr,
       "[viewer][-s][50][percent]"},
      {"a long file is one argument, not cut", "viewer \\file", longPath.c_str(), nullptr,
       "[viewer][" + longPath + "]"},
      {"an expansion at the expander's limit is cut", "viewer " + std::string(300, 'x'), nullptr,
       nullptr, "cut"},
      {"stand-in bytes written in the text are no variables", "viewer a\x1e" "b", "/f", nullptr,
       "[viewer][ab]"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Expand(row.text, row.file, row.system), row.argv) << row.name;
  }
}

}  // namespace
}  // namespace vm
