// The profile reader: every reading rule in one table, and where WIN.INI is looked for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/EnvOverride.h"
#include "support/ScratchDir.h"
#include "sys/Profile.h"

namespace vm::sys {
namespace {

using vm::test::EnvOverride;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(Profile, ReadsByTheRulesOfTheProfileCalls) {
  test::ScratchDir scratch;
  std::string ini = scratch / "win.ini";
  WriteFile(ini,
            "; a comment before any section\n"
            "[ZEAPP]\n"
            "MainHome = \"/data/x\"  \n"
            "Single='quoted'\n"
            "Mixed=\"half'\n"
            "Empty=\n"
            "Dup=first\n"
            "Dup=second\n"
            "  Spaced Key  =  spaced value  \r\n"
            ";Commented=yes\n"
            "CrLf=value\r\n"
            "Bytes=\xE9t\xE9\n"
            "Equals=a=b\n"
            "[Other]\n"
            "OnlyHere=other\n"
            "[zeapp]\n"
            "Dup=third\n"
            "Later=later\n");
  struct Case {
    const char* section;
    const char* key;
    std::string expected;
  } cases[] = {
      {"ZEAPP", "MAINHOME", "/data/x"},  // key case-blind, trimmed, quotes removed
      {"zeapp", "single", "quoted"},     // section case-blind, single quotes
      {"ZEAPP", "Mixed", "\"half'"},     // quotes that do not match stay
      {"ZEAPP", "Empty", ""},            // "key=" is the empty value, not the default
      {"ZEAPP", "Dup", "first"},         // the first of duplicate keys wins
      {"ZEAPP", "Spaced Key", "spaced value"},
      {"ZEAPP", "Commented", "default"},  // ';' at line start
      {"ZEAPP", "CrLf", "value"},         // CR LF line end
      {"ZEAPP", "Bytes", "\xE9t\xE9"},    // bytes are not converted
      {"ZEAPP", "Equals", "a=b"},
      {"ZEAPP", "OnlyHere", "default"},  // another section's key
      {"ZEAPP", "Later", "later"},       // a section may come back
      {"Missing", "Dup", "default"},     // missing section
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadProfileString(ini, c.section, c.key, "default"), c.expected)
        << c.section << "/" << c.key;
  }
  EXPECT_EQ(ReadProfileString(scratch / "none.ini", "ZEAPP", "Dup", "d"), "d");
  // Key names in file order, once each, over every section of the name.
  EXPECT_EQ(ReadProfileKeys(ini, "ZEAPP"),
            (std::vector<std::string>{"MainHome", "Single", "Mixed", "Empty", "Dup", "Spaced Key", "CrLf", "Bytes",
                                      "Equals", "Later"}));
  EXPECT_TRUE(ReadProfileKeys(ini, "Missing").empty());
  EXPECT_TRUE(ReadProfileKeys(scratch / "none.ini", "ZEAPP").empty());

  // The file is read again at each call.
  WriteFile(ini, "[ZEAPP]\nDup=changed\n");
  EXPECT_EQ(ReadProfileString(ini, "ZEAPP", "Dup", "d"), "changed");
}

// Sets or unsets an environment variable for the length of a scope.

TEST(Profile, LooksForWinIniInTheEnvironmentsOrder) {
  test::ScratchDir scratch;
  std::string home = scratch / "home";
  std::string xdg = scratch / "xdg";
  EnvOverride homeVar("HOME", home.c_str());
  {
    EnvOverride explicitVar("VELLUMAT_WIN_INI", "/etc/explicit.ini");
    EnvOverride xdgVar("XDG_CONFIG_HOME", xdg.c_str());
    EXPECT_EQ(WinIniPath(), "/etc/explicit.ini");
  }
  {
    EnvOverride explicitVar("VELLUMAT_WIN_INI", nullptr);
    EnvOverride xdgVar("XDG_CONFIG_HOME", xdg.c_str());
    EXPECT_EQ(WinIniPath(), xdg + "/vellumat/win.ini");
    WriteFile(xdg + "/vellumat/win.ini", "[ZEAPP]\nSETUP=from-xdg\n");
    EXPECT_EQ(GetProfileString("ZEAPP", "SETUP", "d"), "from-xdg");
  }
  {
    EnvOverride explicitVar("VELLUMAT_WIN_INI", "");
    EnvOverride xdgVar("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(WinIniPath(), home + "/.config/vellumat/win.ini");
  }
}

}  // namespace
}  // namespace vm::sys
