// One file is one object: documents, style sheets, navigators and webs are found by the file
// (device and inode after links) as well as by name; a new file is never made over a file the
// engine holds an object of; a save over a held file lets the next load read what was written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "core/EngineMessages.h"
#include "support/TestEngine.h"

namespace vm::test {
namespace {

constexpr const char* kSharedWebId = "-//TEST//WEB Shared//EN";
constexpr const char* kSharedSheetId = "-//TEST//SSH Shared//EN";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The anchor's name, read while its handle lives.
VmWord CollectAnchorName(VmWord item, VmWord data) {
  char buffer[100] = {};
  reinterpret_cast<std::vector<std::string>*>(data)->push_back(
      VmGetAnchorName(item, buffer, sizeof buffer) ? buffer : "<null>");
  return 0;
}

VmWord CollectEntry(VmWord item, VmWord data) {
  const auto* record = reinterpret_cast<const VmNavEntryRecord*>(item);
  const char* body = reinterpret_cast<const char*>(record->body);
  reinterpret_cast<std::vector<std::string>*>(data)->push_back(body ? body : "");
  return 0;
}

class OneFileOneObject : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shipped document types, and two public identifiers that name files here.
    std::ofstream(Path("catalog")) << "CATALOG \"" VM_BIN_DIR "/catalog/catalog\"\n"
                                   << "PUBLIC \"" << kSharedWebId << "\" \"" << Path("a.web") << "\"\n"
                                   << "PUBLIC \"" << kSharedSheetId << "\" \"" << Path("a.ssh")
                                   << "\"\n";
    StartArgs args;
    const std::string catalog = Path("catalog");
    args.catalogFile = catalog.c_str();
    args.entityRcFile = VM_BIN_DIR "/entityrc/entityrc";
    ASSERT_NE(engine_.Start(args), 0);
    std::ofstream(Path("plain.sgm"))
        << "<!DOCTYPE d [<!ELEMENT d - - (p+)><!ELEMENT p - - (#PCDATA)>]>"
           "<d><p>first words here</p><p>second words here</p></d>";
    std::ofstream(Path("a.ssh"))
        << "<!DOCTYPE STYLESHEET PUBLIC \"-//Merok Information AB//DTD Stylesheet v2.00//EN\">\n"
           "<STYLESHEET NAME=\"Kept\">\n<STYLE TAG=\"D\"><BREAK-BEFORE></STYLE>\n"
           "<STYLE TAG=\"P\"><BREAK-BEFORE></STYLE>\n</STYLESHEET>\n";
    std::ofstream(Path("a.nav"))
        << "<!DOCTYPE TOC-DEF PUBLIC \"-//Merok Information AB//DTD Navigator v2.00//EN\">\n"
           "<TOC-DEF NAME=\"Kept\">\n<TOC BODY=\"D\">\n<TOC BODY=\"P\">\n</TOC-DEF>\n";
    hdoc_ = VmLoadDoc(Path("plain.sgm").c_str(), nullptr, 0, nullptr, 0);
    ASSERT_NE(hdoc_, 0);
    // A web with one anchor, closed: only its file is left.
    const VmWord web = VmNewWeb(Path("a.web").c_str(), nullptr, "Kept");
    ASSERT_NE(web, 0);
    ASSERT_EQ(VmBeginWebEdit(web), 1);
    ASSERT_NE(VmNewRangeAnchor(web, hdoc_, 0, 5, "old"), 0);
    ASSERT_EQ(VmCloseWeb(web), 1);
    for (const char* name : {"a.ssh", "a.nav", "a.web", "plain.sgm"}) {
      const std::string file = name;
      ASSERT_EQ(symlink(Path(file).c_str(), Path("sym-" + file).c_str()), 0);
      ASSERT_EQ(link(Path(file).c_str(), Path("hard-" + file).c_str()), 0);
    }
    engine_.ClearRecords();
  }

  std::string Path(const std::string& name) { return engine_.Scratch() / name; }

  std::vector<int> MessageNumbers() {
    std::vector<int> numbers;
    for (const auto& message : engine_.Messages()) numbers.push_back(message.number);
    return numbers;
  }

  std::vector<std::string> AnchorNames(VmWord web) {
    std::vector<std::string> names;
    VmEnumWebAnchors(web, 1, CollectAnchorName, reinterpret_cast<VmWord>(&names));
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> Entries(VmWord nav) {
    std::vector<std::string> bodies;
    VmEnumNavEntries(nav, CollectEntry, reinterpret_cast<VmWord>(&bodies));
    std::sort(bodies.begin(), bodies.end());
    return bodies;
  }

  static int Rules(VmWord ssh) {
    int count = 0;
    VmEnumStyles(ssh, [](VmWord, VmWord data) -> VmWord { return ++*reinterpret_cast<int*>(data), 0; },
                 reinterpret_cast<VmWord>(&count));
    return count;
  }

  TestEngine engine_;
  VmWord hdoc_ = 0;
};

struct HeldKind {
  const char* file;
  std::function<VmWord(const std::string&)> hold;
};

struct NewExport {
  const char* what;
  VmWord (*make)(const char*, const char*, const char*);
};

// Each new-file export over a file held in each kind, by its own name, a symbolic link and a
// hard link: 0 and message 32 naming the file, before anything is written; the held object
// keeps what it read.
TEST_F(OneFileOneObject, ANewFileOverAFileHeldInAnyKindIsRefusedBeforeAnythingIsWritten) {
  const HeldKind kinds[] = {
      {"plain.sgm", [](const std::string& p) { return VmLoadDoc(p.c_str(), nullptr, 0, nullptr, 0); }},
      {"a.ssh", [](const std::string& p) { return VmLoadSsh(p.c_str(), nullptr, nullptr, 0); }},
      {"a.nav", [](const std::string& p) { return VmLoadNav(p.c_str(), nullptr, nullptr, 0); }},
      {"a.web", [](const std::string& p) { return VmOpenWeb(p.c_str(), nullptr, nullptr, 0); }},
  };
  const NewExport news[] = {{"VmNewSsh", VmNewSsh}, {"VmNewNav", VmNewNav}, {"VmNewWeb", VmNewWeb}};
  for (const HeldKind& kind : kinds) {
    const std::string file = kind.file;
    const VmWord held = kind.hold(Path(file));
    ASSERT_NE(held, 0) << file;
    const std::string old = ReadFile(Path(file));
    for (const NewExport& made : news) {
      for (const std::string& name : {file, "sym-" + file, "hard-" + file}) {
        SCOPED_TRACE(std::string(made.what) + " over " + name);
        engine_.ClearRecords();
        EXPECT_EQ(made.make(Path(name).c_str(), nullptr, "brand new"), 0);
        ASSERT_EQ(MessageNumbers(), std::vector<int>{kMsgCantCreateFile});
        EXPECT_NE(engine_.Messages()[0].text.find(name), std::string::npos)
            << engine_.Messages()[0].text;
        EXPECT_EQ(ReadFile(Path(file)), old);
        EXPECT_EQ(InodeOf(Path("hard-" + file)), InodeOf(Path(file)));
      }
    }
  }
  // What each holds is what it read.
  EXPECT_EQ(Entries(VmLoadNav(Path("a.nav").c_str(), nullptr, nullptr, 0)),
            (std::vector<std::string>{"D", "P"}));
  EXPECT_EQ(AnchorNames(VmOpenWeb(Path("a.web").c_str(), nullptr, nullptr, 0)),
            std::vector<std::string>{"old"});
  // Another file beside the held ones is made as asked, in every kind.
  for (const NewExport& made : news) {
    SCOPED_TRACE(made.what);
    const std::string name = std::string("other-") + made.what;
    std::ofstream(Path(name)) << "not held";
    EXPECT_NE(made.make(Path(name).c_str(), nullptr, "brand new"), 0);
    EXPECT_NE(ReadFile(Path(name)).find("brand new"), std::string::npos);
  }
}

// A public identifier that leads to a held object is that object's name: a new file under
// another name with that identifier would answer the held one. Nothing is written.
TEST_F(OneFileOneObject, ANewFileWhoseIdentifierNamesAHeldObjectIsRefused) {
  ASSERT_NE(VmOpenWeb(nullptr, kSharedWebId, nullptr, 0), 0);
  ASSERT_NE(VmLoadSsh(nullptr, kSharedSheetId, nullptr, 0), 0);
  EXPECT_EQ(VmNewWeb(Path("b.web").c_str(), kSharedWebId, "brand new"), 0);
  EXPECT_EQ(VmNewSsh(Path("b.ssh").c_str(), kSharedSheetId, "brand new"), 0);
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{kMsgCantCreateFile, kMsgCantCreateFile}));
  EXPECT_FALSE(std::filesystem::exists(Path("b.web")));
  EXPECT_FALSE(std::filesystem::exists(Path("b.ssh")));
}

// Every name of one file (its own, a symbolic link, a hard link) opens the one object, so the
// edits made through each name are all in the file once saved, and the names stay one file.
TEST_F(OneFileOneObject, TheNamesOfOneFileOpenOneObjectAndEveryEditIsSaved) {
  const std::vector<std::string> names = {"", "sym-", "hard-"};
  {
    SCOPED_TRACE("documents");
    for (const std::string& prefix : names)
      EXPECT_EQ(VmLoadDoc(Path(prefix + "plain.sgm").c_str(), nullptr, 0, nullptr, 0), hdoc_)
          << prefix;
  }
  {
    SCOPED_TRACE("webs");
    std::vector<VmWord> webs;
    for (const std::string& prefix : names) {
      webs.push_back(VmOpenWeb(Path(prefix + "a.web").c_str(), nullptr, nullptr, 0));
      ASSERT_EQ(webs.back(), webs.front()) << prefix;
      ASSERT_EQ(VmBeginWebEdit(webs.back()), 1);
      ASSERT_NE(VmNewRangeAnchor(webs.back(), hdoc_, 6, 5, ("added " + prefix).c_str()), 0);
    }
    for (VmWord web : webs) EXPECT_EQ(VmCloseWeb(web), 1);
    const VmWord back = VmOpenWeb(Path("a.web").c_str(), nullptr, nullptr, 0);
    EXPECT_EQ(AnchorNames(back),
              (std::vector<std::string>{"added ", "added hard-", "added sym-", "old"}));
    EXPECT_EQ(VmCloseWeb(back), 1);
  }
  {
    SCOPED_TRACE("style sheets");
    const VmWord own = VmLoadSsh(Path("a.ssh").c_str(), nullptr, nullptr, 0);
    const VmWord sym = VmLoadSsh(Path("sym-a.ssh").c_str(), nullptr, nullptr, 0);
    const VmWord hard = VmLoadSsh(Path("hard-a.ssh").c_str(), nullptr, nullptr, 0);
    ASSERT_NE(own, 0);
    EXPECT_EQ(sym, own);
    EXPECT_EQ(hard, own);
    ASSERT_EQ(VmSetSshMargins(sym, 310, 0, 0, 0), 1);
    EXPECT_EQ(VmSaveSsh(sym), 1);
    ASSERT_EQ(VmSetSshPrintBackground(hard, "Draft"), 1);
    EXPECT_EQ(VmSaveSsh(hard), 1);
    EXPECT_EQ(InodeOf(Path("hard-a.ssh")), InodeOf(Path("a.ssh")));
    const std::string saved = ReadFile(Path("hard-a.ssh"));
    EXPECT_EQ(ReadFile(Path("a.ssh")), saved);
    EXPECT_NE(saved.find("LEFT=\"3.10\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("Draft"), std::string::npos) << saved;
  }
  {
    SCOPED_TRACE("navigators");
    const VmWord own = VmLoadNav(Path("a.nav").c_str(), nullptr, nullptr, 0);
    ASSERT_NE(own, 0);
    EXPECT_EQ(VmLoadNav(Path("sym-a.nav").c_str(), nullptr, nullptr, 0), own);
    const VmWord hard = VmLoadNav(Path("hard-a.nav").c_str(), nullptr, nullptr, 0);
    EXPECT_EQ(hard, own);
    ASSERT_EQ(VmAddNavEntry(hard, "TITLE", nullptr, nullptr, 0), 1);
    EXPECT_EQ(VmSaveNav(hard), 1);
    EXPECT_EQ(InodeOf(Path("hard-a.nav")), InodeOf(Path("a.nav")));
    EXPECT_NE(ReadFile(Path("a.nav")).find("TITLE"), std::string::npos);
  }
}

// A save over the file of a held object (of its kind or another) takes that object out of the
// lookup: its handle keeps what it read, and the next load reads the file just written.
TEST_F(OneFileOneObject, ASaveOverAHeldFileLetsTheNextLoadReadIt) {
  {
    SCOPED_TRACE("style sheets");
    const VmWord held = VmLoadSsh(Path("a.ssh").c_str(), nullptr, nullptr, 0);
    const VmWord other = VmNewSsh(Path("b.ssh").c_str(), nullptr, "Written");
    ASSERT_NE(held, 0);
    ASSERT_NE(other, 0);
    ASSERT_EQ(VmSaveSshAs(other, Path("sym-a.ssh").c_str()), 1);
    EXPECT_EQ(InodeOf(Path("hard-a.ssh")), InodeOf(Path("a.ssh")));
    const VmWord read = VmLoadSsh(Path("a.ssh").c_str(), nullptr, nullptr, 0);
    ASSERT_NE(read, 0);
    EXPECT_NE(read, held);
    EXPECT_NE(read, other);
    EXPECT_NE(ReadFile(Path("a.ssh")).find("Written"), std::string::npos);
    // The held one still has its two rules; the one read has none.
    EXPECT_EQ(Rules(held), 2);
    EXPECT_EQ(Rules(read), 0);
  }
  {
    SCOPED_TRACE("navigators");
    const VmWord held = VmLoadNav(Path("a.nav").c_str(), nullptr, nullptr, 0);
    const VmWord other = VmNewNav(Path("b.nav").c_str(), nullptr, "Written");
    ASSERT_EQ(VmSaveNavAs(other, Path("a.nav").c_str()), 1);
    const VmWord read = VmLoadNav(Path("hard-a.nav").c_str(), nullptr, nullptr, 0);
    EXPECT_NE(read, held);
    EXPECT_EQ(Entries(held), (std::vector<std::string>{"D", "P"}));
    EXPECT_EQ(Entries(read), std::vector<std::string>{});
  }
  {
    SCOPED_TRACE("webs");
    const VmWord held = VmOpenWeb(Path("a.web").c_str(), nullptr, nullptr, 0);
    const VmWord other = VmNewWeb(Path("b.web").c_str(), nullptr, "Written");
    ASSERT_EQ(VmBeginWebEdit(other), 1);
    ASSERT_NE(VmNewRangeAnchor(other, hdoc_, 6, 5, "written"), 0);
    ASSERT_EQ(VmSaveWebAs(other, Path("a.web").c_str()), 1);
    const VmWord read = VmOpenWeb(Path("sym-a.web").c_str(), nullptr, nullptr, 0);
    EXPECT_NE(read, held);
    EXPECT_EQ(AnchorNames(held), std::vector<std::string>{"old"});
    EXPECT_EQ(AnchorNames(read), std::vector<std::string>{"written"});
  }
}

// A web a loaded document names stays found after a save over its file: the document finds it
// by name again when it closes, and must not take another web for it.
TEST_F(OneFileOneObject, AWebALoadedDocumentNamesStaysFoundAfterASaveOverItsFile) {
  std::ofstream(Path("dw.sgm")) << "<?DOCWEB \"a.web\"><!DOCTYPE p [<!ELEMENT p - - (#PCDATA)>]>"
                                   "<p>one two three</p>";
  const VmWord doc = VmLoadDoc(Path("dw.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  const VmWord named = VmOpenWeb(Path("a.web").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(named, 0);
  const VmWord other = VmNewWeb(Path("b.web").c_str(), nullptr, "Written");
  ASSERT_EQ(VmSaveWebAs(other, Path("a.web").c_str()), 1);
  EXPECT_EQ(VmOpenWeb(Path("a.web").c_str(), nullptr, nullptr, 0), named);
  EXPECT_EQ(VmUnloadDoc(doc), 1);
  EXPECT_EQ(AnchorNames(named), std::vector<std::string>{"old"});
  EXPECT_EQ(VmCloseWeb(named), 1);
  EXPECT_EQ(VmCloseWeb(named), 1);
}

}  // namespace
}  // namespace vm::test
