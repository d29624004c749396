// The document controller headless on the engine double: start-up, opening service documents and
// the navigator, section files, Copy and closing with every handle given back.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "EngineViews.h"
#include "HexWord.h"
#include "ParserMessage.h"
#include "TrevikDoc.h"
#include "TrevikFixture.h"
#include "TrevikIds.h"

namespace trevik::test {
namespace {

// Keeps the log's order, so a caller can compare the result with an ordered list. compare() clips
// at the line's end, so a line shorter than the head is just no match. A head that ends in a blank
// matches the whole call name, not a longer name that begins the same way.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& head) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.compare(0, head.size(), head) == 0) found.push_back(line);
  return found;
}

// The handle a logged call answered ("... = 1a2").
std::string Answer(const std::string& line) { return line.substr(line.rfind(' ') + 1); }

class TrevikDocTest : public TrevikFixture {
 protected:
  // The base class has already built scratch_, and data_ is set before this body runs, so the
  // files are in place before any Start. start.sgm holds twenty different characters, so a copied
  // range shows its offset: offset 10 is 'a'.
  TrevikDocTest() {
    std::filesystem::create_directory(data_);
    scratch_.WriteFile("Data/start.sgm", "0123456789abcdefghij");
    scratch_.WriteFile("Data/a.sgm", "<a>section</a>");
    scratch_.WriteFile("Data/nav.tree", "NAVIGATOR\n  MAINGRP GRPNO=1\n    NAME | Body\n");
  }
  // Starts with [File] StartFile and DataPath as given (no profile when both are empty).
  bool StartWith(const std::string& startFile, const std::string& dataPath) {
    // With both arguments empty nothing is written, so a profile from an earlier call in the same
    // test would stay in force. With just one given, the other key is written with an empty value.
    if (!startFile.empty() || !dataPath.empty())
      scratch_.WriteFile("trevik.ini",
                         "[File]\nStartFile=" + startFile + "\nDataPath=" + dataPath + "\n");
    return Start();
  }
  // Needs a successful Start first. The document goes with app_, so a reference must not be kept
  // across app_.reset().
  CTrevikDoc& Doc() { return *dynamic_cast<CTrevikDoc*>(Frame().CreationDocument()); }
  VmHWnd Pane(int n) { return Doc().PaneWindow(n); }
  // A vehicle's navigator, as choosing one opens it; its name in capitals as some data has it.
  void OpenVehicle() { Doc().OpenNavigator(data_ + "/NAV.TREE"); }

  const std::string data_ = scratch_ / "Data";
};

TEST_F(TrevikDocTest, StartRegistersTheEngineEventsAndKnowsItsPanes) {
  ASSERT_TRUE(StartWith("", ""));
  std::vector<std::string> events;
  // The head is 16 characters long, so the event word starts at index 16 and runs to the next
  // blank: "VmSetCallback 0 2b ..." gives "2b". The comparison below checks the order of
  // registration as well as the set of events.
  for (const std::string& line : Starting(Log(), "VmSetCallback 0 "))
    events.push_back(line.substr(16, line.find(' ', 16) - 16));
  // The navigator pane registers event 6 when it is made, before the document's own; 0x2b: the
  // graphical navigator's cursor event, with the navigator as user data.
  EXPECT_EQ(events, (std::vector<std::string>{"30", "6", "7", "1c", "18", "26", "b", "3", "2b", "0"}));
  EXPECT_TRUE(boxes_.Boxes().empty()) << "no start file: nothing opened, no box";
  EXPECT_TRUE(Starting(Log(), "VmLoadDoc").empty());

  EXPECT_NE(dynamic_cast<CNavView*>(Doc().GetView(1)), nullptr);
  EXPECT_NE(dynamic_cast<CGraphView*>(Doc().GetView(2)), nullptr);
  EXPECT_NE(dynamic_cast<CTrevikView*>(Doc().GetView(3)), nullptr);
  // Panes are numbered 1 to 3; the numbers on either side answer null.
  EXPECT_EQ(Doc().GetView(0), nullptr);
  EXPECT_EQ(Doc().GetView(4), nullptr);
  // 258 is 102 in hex, the value that ends the VmOpenDocView lines the other tests expect.
  EXPECT_EQ(Doc().DisplayOptions(), 258);
  EXPECT_TRUE(Doc().NavigatorAbsent());
  ASSERT_NE(Doc().GraphNavigator(), nullptr);
  EXPECT_TRUE(Doc().GraphNavigatorMode());
}

TEST_F(TrevikDocTest, OpensTheStartFileIntoTheDocumentPane) {
  ASSERT_TRUE(StartWith(data_ + "/start.sgm", data_));
  EXPECT_TRUE(boxes_.Boxes().empty());
  // Log() reads the file anew on each call, so one copy is kept: the iterators used below must
  // belong to the same vector.
  std::vector<std::string> log = Log();
  std::vector<std::string> loads = Starting(log, "VmLoadDoc ");
  ASSERT_EQ(loads.size(), 1u);
  std::string doc = Answer(loads[0]);
  // The handle is read from the line and put back into the expected text, so the test does not
  // depend on the numbers the double hands out.
  EXPECT_EQ(loads[0], "VmLoadDoc " + data_ + "/start.sgm 0 0 " +
                          Hex(reinterpret_cast<uintptr_t>(&OnParserMessage)) + " " + Hex(Pane(3)) +
                          " = " + doc);
  auto load = std::find(log.begin(), log.end(), loads[0]);
  // The three calls right after the load, in order: the load's own handle is given back only after
  // pane 3 has opened its view on the document.
  EXPECT_EQ(std::vector<std::string>(load + 1, load + 4),
            (std::vector<std::string>{
                "VmOpenDocView " + Hex(Pane(3)) + " " + doc + " 0 0 0 0 0 102",
                "VmCloseView " + Hex(Pane(2)),
                "VmUnlockHandle " + doc,
            }));
  EXPECT_EQ(Frame().Caption(), "Technical Service Publications - Ombra");
  EXPECT_FALSE(Doc().HasCurrentDocument()) << "no navigator yet";
  EXPECT_EQ(Doc().CurrentFile(), "");
  // The menu entry is read after an idle pass. Copy is off although a file is on show, because
  // there is no current document without a navigator.
  Frame().OnIdle();
  EXPECT_FALSE(Frame().MenuEntryOf(kIdCopy).enabled);
}

TEST_F(TrevikDocTest, RefusesToOpenWithoutTheDataFolderOrTheFile) {
  struct Case {
    std::string dataPath;
    std::string file;
    const char* box;
  };
  // Each row breaks one condition. The first names a file that exists but a data folder that does
  // not; the second has the folder but not the file. The box text tells which check refused.
  const Case cases[] = {
      {scratch_ / "none", data_ + "/start.sgm", "Please insert CD into CD disk drive"},
      {data_, data_ + "/missing.sgm", "Failed to open document."},
  };
  for (const Case& c : cases) {
    // The previous application goes before the counts are taken, so what it logs while closing is
    // not taken for the new run's. The log carries on across runs, hence the slice from `lines`
    // below.
    app_.reset();
    size_t boxes = boxes_.Boxes().size();
    size_t lines = Log().size();
    // A refused start file does not fail start-up: InitInstance still answers true.
    ASSERT_TRUE(StartWith(c.file, c.dataPath));
    ASSERT_EQ(boxes_.Boxes().size(), boxes + 1) << c.box;
    EXPECT_EQ(boxes_.Boxes().back().text, c.box);
    std::vector<std::string> log = Log();
    EXPECT_TRUE(Starting({log.begin() + static_cast<long>(lines), log.end()}, "VmLoadDoc").empty())
        << c.box;
  }
}

TEST_F(TrevikDocTest, KeepsALongCurrentFileWholeOnceANavigatorIsOpen) {
  ASSERT_TRUE(StartWith(data_ + "/start.sgm", data_));
  OpenVehicle();
  EXPECT_FALSE(Doc().NavigatorAbsent());
  // OpenVehicle asks for NAV.TREE but the file on disk is nav.tree. The load must show the
  // lower-case name while "Data" in the folder keeps its capital.
  std::vector<std::string> navLoads = Starting(Log(), "VmLoadDoc " + data_ + "/nav.tree ");
  ASSERT_EQ(navLoads.size(), 1u) << "only the part below the data folder is lower-cased";
  EXPECT_EQ(Doc().NavCursor().Level(), 0);
  EXPECT_EQ(Doc().NavCursor().Handle().GetName(), "NAVIGATOR");

  std::string folder = data_;
  // create_directory makes one level at a time, so the path grows by 41 characters per turn, each
  // folder name staying short enough for common file systems.
  while (folder.size() < 290) {
    folder += "/" + std::string(40, 'f');
    std::filesystem::create_directory(folder);
  }
  std::string longPath = folder + "/long.sgm";
  // WriteFile takes a name relative to the scratch folder; the extra 1 drops the separator after
  // it.
  scratch_.WriteFile(longPath.substr(scratch_.Path().size() + 1), "text");
  ASSERT_GT(longPath.size(), 300u);
  EXPECT_TRUE(Doc().OnOpenDocument(longPath));
  EXPECT_TRUE(Doc().HasCurrentDocument());
  EXPECT_EQ(Doc().CurrentFile(), longPath);
}

TEST_F(TrevikDocTest, CopiesTheFirstSelectedRange) {
  ASSERT_TRUE(StartWith(data_ + "/start.sgm", data_));
  OpenVehicle();
  ASSERT_TRUE(Doc().OnOpenDocument(data_ + "/start.sgm"));
  Frame().OnIdle();
  EXPECT_TRUE(Frame().MenuEntryOf(kIdCopy).enabled);
  auto& clipboard = static_cast<vm::afx::RecordingClipboard&>(backEnd_.GetClipboard());
  struct Case {
    const char* selection;
    const char* clipboard;
  };
  // A selection is a list of offset:length pairs, and the first listed counts, not the first in
  // the text: "10:5,0:3" copies five characters from offset 10, "abcde", and ignores 0:3. A length
  // of 0 counts as no selection.
  const Case cases[] = {
      {"10:5,0:3", "abcde"},
      {"", "kept"},  // no selection: the clipboard stays as it was
      {"4:0", "kept"},
      {"0:3,4:2", "012"},
  };
  for (const Case& c : cases) {
    // Set again on each turn, so text copied by the row before cannot pass for this row's result.
    clipboard.SetText("kept");
    vm::test::EnvOverride selection("ENGINE_DOUBLE_SELECTION", c.selection);
    ASSERT_TRUE(Frame().OnCommand(kIdCopy));
    EXPECT_EQ(clipboard.Text(), c.clipboard) << c.selection;
  }
}

TEST_F(TrevikDocTest, OpensASectionFileBelowTheDataFolderOnly) {
  ASSERT_TRUE(StartWith("", data_));
  // Counted after start-up, so that any engine call made for the two refused names would show as
  // growth.
  size_t before = Log().size();
  Doc().OpenSectionFile("../start.sgm", 7, "T");
  Doc().OpenSectionFile("/etc/passwd", 7, "T");
  EXPECT_EQ(Log().size(), before) << "a name leaving the folder loads nothing";
  EXPECT_EQ(Doc().DocType(), 0);

  Doc().OpenSectionFile("a.sgm", 7, "T");
  std::vector<std::string> log = Log();
  std::vector<std::string> loads = Starting(log, "VmLoadDoc ");
  ASSERT_EQ(loads.size(), 1u);
  std::string doc = Answer(loads[0]);
  // A section file loads with zeros where the start file's load passes the parser message callback
  // and the pane.
  EXPECT_EQ(loads[0], "VmLoadDoc " + data_ + "/a.sgm 0 0 0 0 = " + doc);
  EXPECT_EQ(Starting(log, "VmOpenDocView "),
            (std::vector<std::string>{"VmOpenDocView " + Hex(Pane(3)) + " " + doc +
                                      " 0 0 0 0 0 102"}));
  EXPECT_EQ(Doc().DocType(), 0) << "no element holds the title: no information type";
  EXPECT_EQ(Doc().CurrentFile(), data_ + "/a.sgm");
  EXPECT_EQ(Frame().Outer().ColumnInfo(0).ideal, 0) << "the document pane alone";
  EXPECT_EQ(Frame().GetActiveView(), Doc().GetView(3));
}

TEST_F(TrevikDocTest, EveryHandleIsGivenBackBeforeTheEngineStops) {
  struct Case {
    const char* how;
    bool exit;
  } cases[] = {
      {"closed through Exit", true},
      // A run may end with the frame never closed: it still goes before the engine stops.
      {"run ended without a close", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(StartWith(data_ + "/start.sgm", data_));
    OpenVehicle();
    ASSERT_TRUE(Doc().OnOpenDocument(data_ + "/start.sgm"));
    EXPECT_EQ(c.exit ? ExitAnsweringYes() : app_->Run(), 0) << c.how;
    // The application is destroyed before the log is read, because the engine's last lines are
    // expected only once it is gone. This also lets the next row start afresh.
    app_.reset();
    std::vector<std::string> log = Log();
    // Guards the index below: with fewer than two lines, size() - 2 would wrap round to a huge
    // unsigned value.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "locked 0") << c.how;
    EXPECT_EQ(log.back(), "VmStopEngine") << c.how;
  }
}

}  // namespace
}  // namespace trevik::test
