// The viewer headless on the engine double with the Orla Wagon 2001 chosen, its navigator and a
// section with SYSTEM blocks from tests/fixtures/app/navigate, and the profile's text-size keys.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "EngineDoubleEntries.h"
#include "LinksFixture.h"

namespace trevik::test {

class NavigateFixture : public LinksFixture {
 protected:
  NavigateFixture() {
    for (const auto& file : std::filesystem::directory_iterator(std::string(VM_FIXTURES_DIR) + "/app/navigate"))
      std::filesystem::copy_file(file.path(), File(file.path().filename().string()),
                                 std::filesystem::copy_options::overwrite_existing);
    WriteProfile("BaseValue=12\n");
  }
  ~NavigateFixture() override { ::unsetenv("ENGINE_DOUBLE_HANDLES"); }

  void WriteProfile(const std::string& extra, const std::string& startFile = "") {
    scratch_.WriteFile("trevik.ini", "[File]\nStartFile=" + startFile + "\nDataPath=" + data_ + "\n[Database]\nPath=" +
                                         (scratch_ / "links.db") + "\n" + kLinksDtd +
                                         "Anchor=ANCHOR\nRoot=servinfo\n" + extra);
  }
  // The last words of the log lines since the mark that start with the verb (and the window).
  std::vector<std::string> Calls(size_t mark, const std::string& verb, const std::string& window = "") {
    std::vector<std::string> found;
    for (const std::string& line : LogSince(mark)) {
      const std::string head = verb + " " + (window.empty() ? "" : window + " ");
      if (line.compare(0, head.size(), head) == 0) found.push_back(line.substr(head.size()));
    }
    return found;
  }
  static std::string Hex(VmWord word) {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(word));
    return text;
  }
  // An element of the navigator by its ladder; the caller owns it.
  CEngineHandle NavElement(const std::string& ladder) {
    CEngineHandle element;
    element.SetRoot(Doc().Navigator());
    EXPECT_TRUE(element.MoveTo(ladder)) << ladder;
    return element;
  }
};

}  // namespace trevik::test
