// What a web keeps through a save and a reopen: every text and value a host or a file gives it
// either reads back equal or is refused (at its setter or by the save), never saved unreadable;
// a note the store could not take is refused and the old one stays; a closing save that fails
// keeps the web.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HostContext.h"
#include "support/FileSizeLimit.h"
#include "support/TestEngine.h"

namespace vm::test {
namespace {

constexpr int kMsgCantSaveWeb = 40;
constexpr int kMsgCantCreateFile = 32;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Collects the anchors reported, each locked so that its handle outlives the call.
VmWord CollectAnchor(VmWord item, VmWord data) {
  VmLockHandle(item);
  reinterpret_cast<std::vector<VmWord>*>(data)->push_back(item);
  return 0;
}

// A text given to a setter, and what the web holds after it and after a save and reopen; none:
// the setter refuses it and the old text stays.
struct TextCase {
  std::string given;
  std::optional<std::string> kept;
};

class WebKeeps : public ::testing::Test {
 protected:
  void SetUp() override { Start(nullptr); }

  void Start(const char* tempHome) {
    StartArgs args;
    args.catalogFile = VM_BIN_DIR "/catalog/catalog";
    // Notes are read verbatim, as the shipped ENTITYRC says.
    args.entityRcFile = VM_BIN_DIR "/entityrc/entityrc";
    args.tempHome = tempHome;
    ASSERT_NE(engine_.Start(args), 0);
    std::ofstream(Path("doc.sgm"))
        << "<!DOCTYPE d [<!ELEMENT d - - (p+)><!ELEMENT p - - (#PCDATA)><!ATTLIST p id ID #IMPLIED>"
           "<!NOTATION PNG SYSTEM \"PNG\"><!ENTITY pic SYSTEM \"pic.png\" NDATA PNG>]>"
           "<d><p id=one>first words here</p><p id=two>second words here</p></d>";
    hdoc_ = VmLoadDoc(Path("doc.sgm").c_str(), nullptr, 0, nullptr, 0);
    ASSERT_NE(hdoc_, 0);
    hweb_ = VmNewWeb(Path("w.web").c_str(), nullptr, "Tests");
    ASSERT_NE(hweb_, 0);
    ASSERT_EQ(VmBeginWebEdit(hweb_), 1);
  }

  std::string Path(const std::string& name) { return engine_.Scratch() / name; }

  VmWord TextAnchor() { return VmNewRangeAnchor(hweb_, hdoc_, 3, 5, "a"); }
  VmWord SpotAnchor() { return VmNewEntSpotAnchor(hweb_, VmFindDocEnt(hdoc_, "pic"), "spot", 100, 100, 200, 200, 0); }

  // The only anchor of the web saved as a copy and opened again; 0 when the copy does not open.
  VmWord Reopened() {
    const std::string copy = Path("copy" + std::to_string(++copies_) + ".web");
    if (VmSaveWebAs(hweb_, copy.c_str()) != 1) return 0;
    reopened_ = VmOpenWeb(copy.c_str(), nullptr, nullptr, 0);
    if (!reopened_) return 0;
    anchors_.clear();
    VmEnumWebAnchors(reopened_, 1, CollectAnchor, reinterpret_cast<VmWord>(&anchors_));
    return anchors_.size() == 1 ? anchors_[0] : 0;
  }

  // Each case set over "old" on an anchor of its own reads back as kept, before and after a save
  // and reopen; a refused one leaves "old".
  template <typename Set, typename Get>
  void ExpectAnchorTextsKept(const std::vector<TextCase>& cases, Set set, Get get) {
    for (const TextCase& c : cases) {
      SCOPED_TRACE(c.given);
      VmWord anchor = TextAnchor();
      ASSERT_NE(anchor, 0);
      ASSERT_EQ(set(anchor, "old"), 1);
      EXPECT_EQ(set(anchor, c.given.c_str()), c.kept ? 1 : 0);
      const std::string held = c.kept ? *c.kept : "old";
      EXPECT_EQ(get(anchor), held);
      VmWord back = Reopened();
      ASSERT_NE(back, 0);
      EXPECT_EQ(get(back), held);
      VmCloseWeb(reopened_);
      VmDeleteAnchor(anchor);
    }
  }

  static std::optional<std::string> Note(VmWord anchor) {
    char buffer[4096] = {};
    if (!VmGetAnchorNote(anchor, buffer, sizeof buffer)) return std::nullopt;
    return std::string(buffer);
  }
  static std::string Name(VmWord anchor) {
    char buffer[200] = {};
    return VmGetAnchorName(anchor, buffer, sizeof buffer) ? buffer : "<null>";
  }
  static std::string Colour(VmWord anchor) {
    char buffer[200] = {};
    return VmGetSpotColor(anchor, buffer, sizeof buffer) ? buffer : "<null>";
  }
  static std::string WebName(VmWord web) {
    char buffer[400] = {};
    return VmGetWebName(web, buffer, sizeof buffer) ? buffer : "<null>";
  }

  // The web, other than the fixture's own, that holds an anchor on the fixture's document: a
  // document's web reached without the host opening it. 0 when there is none.
  VmWord OtherWebOnTheDocument() {
    anchors_.clear();
    VmEnumDocAnchors(hdoc_, 1, CollectAnchor, reinterpret_cast<VmWord>(&anchors_));
    VmWord found = 0;
    for (VmWord anchor : anchors_)
      if (VmGetAnchorWeb(anchor) != hweb_) found = VmGetAnchorWeb(anchor);
    return found;
  }

  std::vector<int> MessageNumbers() const {
    std::vector<int> numbers;
    for (const RecordedMessage& message : engine_.Messages()) numbers.push_back(message.number);
    return numbers;
  }

  TestEngine engine_;
  VmWord hdoc_ = 0;
  VmWord hweb_ = 0;
  VmWord reopened_ = 0;
  std::vector<VmWord> anchors_;
  int copies_ = 0;
};

std::vector<TextCase> TextCases() {
  return {
      {"\nafter a leading line end", "\nafter a leading line end"},
      {"\n", "\n"},
      {"ends with a line end\n", "ends with a line end\n"},
      {"two\n\nline ends", "two\n\nline ends"},
      {"\ttab and  two blanks ", "\ttab and  two blanks "},
      {" ", " "},
      {"markup & < > ]]> &amp; &#65; <!-- -->", "markup & < > ]]> &amp; &#65; <!-- -->"},
      {"quotes ' and \"", "quotes ' and \""},
      {"bytes \x7f\x80\xe9\xff", "bytes \x7f\x80\xe9\xff"},
      {"control \x02\x1f", "control \x02\x1f"},
      {"windows\r\nline ends", "windows\nline ends"},
      {"a \x01 blank the reader keeps", std::nullopt},
      {"an end of file \x1a", std::nullopt},
  };
}

TEST_F(WebKeeps, NotesReadBackOrAreRefused) {
  ExpectAnchorTextsKept(TextCases(), VmSetAnchorNote, Note);
}

TEST_F(WebKeeps, NamesReadBackOrAreRefused) {
  std::vector<TextCase> cases = TextCases();
  // Names are cut at 80 characters, as the reader cuts them.
  cases.push_back({std::string(79, 'n') + "  ", std::string(79, 'n') + " "});
  ExpectAnchorTextsKept(cases, VmSetAnchorName, Name);
}

TEST_F(WebKeeps, WebNamesReadBackOrAreRefused) {
  std::vector<TextCase> cases = TextCases();
  cases.push_back({std::string(80, 'w'), std::string(80, 'w')});
  // The reader keeps 80 characters of a web name: a longer one is refused.
  cases.push_back({std::string(200, 'w'), std::nullopt});
  ASSERT_NE(TextAnchor(), 0);
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.given);
    ASSERT_EQ(VmSetWebName(hweb_, "old"), 1);
    EXPECT_EQ(VmSetWebName(hweb_, c.given.c_str()), c.kept ? 1 : 0);
    const std::string held = c.kept ? *c.kept : "old";
    EXPECT_EQ(WebName(hweb_), held);
    ASSERT_NE(Reopened(), 0);
    EXPECT_EQ(WebName(reopened_), held);
    VmCloseWeb(reopened_);
  }
  EXPECT_EQ(VmNewWeb(Path("long.web").c_str(), nullptr, std::string(200, 'w').c_str()), 0);
  VmWord fresh = VmNewWeb(Path("blanks.web").c_str(), nullptr, " two  blanks\t");
  ASSERT_NE(fresh, 0);
  EXPECT_EQ(WebName(fresh), " two  blanks\t");
}

TEST_F(WebKeeps, OutlineColoursReadBack) {
  for (const char* colour : {"it's \"red\"", "a'b\"c", "x&#34;y", "&amp; & &x;", "line\nend\ttab  \r", "%percent; 100%", "blue"}) {
    SCOPED_TRACE(colour);
    VmWord anchor = SpotAnchor();
    ASSERT_NE(anchor, 0);
    VmSetSpotColor(anchor, colour);
    VmWord back = Reopened();
    ASSERT_NE(back, 0);
    EXPECT_EQ(Colour(back), colour);
    VmCloseWeb(reopened_);
    VmDeleteAnchor(anchor);
  }
}

// A region given out of the grid is kept as the file reads it back.
TEST_F(WebKeeps, RegionsReadBack) {
  VmWord anchor = VmNewEntSpotAnchor(hweb_, VmFindDocEnt(hdoc_, "pic"), "spot", 2000, 100, 0, 3000, 513);
  ASSERT_NE(anchor, 0);
  auto rect = [](VmWord a) {
    VmWord x = -1, y = -1, w = -1, h = -1, zoom = -1;
    VmGetSpotRect(a, &x, &y, &w, &h, &zoom);
    return std::vector<VmWord>{x, y, w, h, zoom};
  };
  EXPECT_EQ(rect(anchor), (std::vector<VmWord>{2000, 100, 1, 1948, 513}));
  VmWord back = Reopened();
  ASSERT_NE(back, 0);
  EXPECT_EQ(rect(back), rect(anchor));
}

TEST_F(WebKeeps, NotationsNoFileCanHoldAreRefused) {
  // Names that no declaration can hold are refused at once.
  for (const char* name : {"my notation", "", "GIF>X", "a--b"})
    EXPECT_EQ(VmDeclareNotation(name, nullptr, "x", nullptr, nullptr, nullptr), 0) << name;
  EXPECT_EQ(VmDeclareEnt(nullptr, "pic.gif", nullptr, 0, nullptr, nullptr), 0);

  // Definitions that no declaration can hold (a group without tokens, NOTATION without its
  // group, an attribute name with a blank, an empty default) are kept, and a save that would
  // write them fails, the old file kept.
  ASSERT_NE(TextAnchor(), 0);
  ASSERT_EQ(VmSaveWeb(hweb_), 1);
  const std::string old = ReadFile(Path("w.web"));
  const char* names[] = {"kind", nullptr};
  const char* blankName[] = {"my attr", nullptr};
  const VmWord cdata[] = {VM_ATTR_CDATA};
  const VmWord group[] = {VM_ATTR_NAME_GROUP};
  const VmWord notation[] = {VM_ATTR_NOTATION};
  const VmWord implied[] = {VM_DEFAULT_IMPLIED};
  const VmWord emptyDefault[] = {reinterpret_cast<VmWord>("")};
  struct Declared {
    const char* const* names;
    const VmWord* codes;
    const VmWord* defaults;
  } unwritable[] = {{names, group, implied}, {names, notation, implied}, {blankName, cdata, implied},
                    {names, cdata, emptyDefault}};
  for (const Declared& d : unwritable) {
    VmWord gif = VmDeclareNotation("GIF", nullptr, "x", d.names, d.codes, d.defaults);
    ASSERT_NE(gif, 0);
    VmWord entity = VmDeclareEnt("img", Path("img.gif").c_str(), nullptr, gif, nullptr, nullptr);
    VmWord anchor = VmNewEntSpotAnchor(hweb_, entity, "img", 0, 0, 10, 10, 0);
    ASSERT_NE(anchor, 0);
    engine_.ClearRecords();
    EXPECT_EQ(VmSaveWeb(hweb_), 0);
    EXPECT_EQ(MessageNumbers(), std::vector<int>{kMsgCantSaveWeb});
    EXPECT_EQ(ReadFile(Path("w.web")), old);
    VmDeleteAnchor(anchor);
  }

  // What a file can hold is kept: a default with both quotes and a reference's "&".
  const VmWord quoted[] = {reinterpret_cast<VmWord>("it's \"x\" &amp; y %z;")};
  VmWord gif = VmDeclareNotation("GIF", nullptr, "gif viewer", names, cdata, quoted);
  ASSERT_NE(gif, 0);
  VmWord entity = VmDeclareEnt("img", Path("img.gif").c_str(), nullptr, gif, nullptr, nullptr);
  ASSERT_NE(entity, 0);
  ASSERT_NE(VmNewEntSpotAnchor(hweb_, entity, "img", 0, 0, 10, 10, 0), 0);
  ASSERT_EQ(VmSaveWeb(hweb_), 1);
  const std::string saved = ReadFile(Path("w.web"));
  EXPECT_NE(saved.find("<!ATTLIST #NOTATION GIF\n\t\tkind CDATA \"it's &#34;x&#34; &#38;amp; y &#37;z;\">"), std::string::npos)
      << saved;
  ASSERT_EQ(VmSaveWebAs(hweb_, Path("notation.web").c_str()), 1);
  VmWord again = VmOpenWeb(Path("notation.web").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(again, 0);
  anchors_.clear();
  VmEnumWebAnchors(again, 1, CollectAnchor, reinterpret_cast<VmWord>(&anchors_));
  EXPECT_EQ(anchors_.size(), 2u);
}

// A web file with a polygon whose text holds markup and a stray "&".
TEST_F(WebKeeps, PolygonTextIsWrittenAsItsNumbers) {
  const std::string web = Path("poly.web");
  std::ofstream(web) << "<!DOCTYPE WEB PUBLIC \"-//Merok Information AB//DTD Web v2.00//EN\" [\n"
                        "<!NOTATION PNG SYSTEM \"PNG\">\n<!ENTITY pic SYSTEM \"pic.png\" NDATA PNG>\n]>\n"
                        "<WEB><WEBNAME>p</WEBNAME><DOC>\n<ANCHOR ID=ID0 LINKEND=ID0.SPOT><LOC>\n"
                        "<HOTPOLY ID=ID0.SPOT GRAPHIC=pic>10 20 &lt;/HOTPOLY&gt;&lt;/LOC&gt;"
                        "&lt;NOTE&gt;injected&lt;/NOTE&gt; 30 40 &amp;x 50 60</HOTPOLY></LOC></ANCHOR></DOC></WEB>";
  VmWord hweb = VmOpenWeb(web.c_str(), nullptr, nullptr, 0);
  ASSERT_NE(hweb, 0);
  std::vector<VmWord> anchors;
  VmEnumWebAnchors(hweb, 1, CollectAnchor, reinterpret_cast<VmWord>(&anchors));
  ASSERT_EQ(anchors.size(), 1u);
  EXPECT_EQ(Note(anchors[0]), std::nullopt);
  ASSERT_EQ(VmSaveWebAs(hweb, Path("poly2.web").c_str()), 1);
  EXPECT_NE(ReadFile(Path("poly2.web")).find(" SHAPE=\"#POLYGON\">\n10 20 30 40 50 60\n</HOTPOLY>"),
            std::string::npos);
  VmWord again = VmOpenWeb(Path("poly2.web").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(again, 0);
  anchors.clear();
  VmEnumWebAnchors(again, 1, CollectAnchor, reinterpret_cast<VmWord>(&anchors));
  ASSERT_EQ(anchors.size(), 1u);
  EXPECT_EQ(Note(anchors[0]), std::nullopt);
  VmWord count = 0;
  VmWord points[200] = {};
  EXPECT_EQ(VmGetSpotPoint(anchors[0], &count, points), 3);
  EXPECT_EQ(count, 3);
}

// A closing save that fails keeps the web and its handles; ending the edit discards.
TEST_F(WebKeeps, FailedClosingSaveKeepsTheWeb) {
  VmWord anchor = TextAnchor();
  ASSERT_NE(anchor, 0);
  ASSERT_EQ(VmSaveWeb(hweb_), 1);
  const std::string old = ReadFile(Path("w.web"));
  std::vector<VmWord> made;
  for (int i = 0; i < 40; ++i) {
    made.push_back(TextAnchor());
    ASSERT_EQ(VmSetAnchorNote(made.back(), std::string(2040, 'n').c_str()), 1);
  }
  engine_.ClearRecords();
  {
    FileSizeLimit limit(old.size() + 200);
    EXPECT_EQ(VmSaveWeb(hweb_), 0);
    EXPECT_EQ(VmCloseWeb(hweb_), 0);
  }
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{kMsgCantSaveWeb, kMsgCantSaveWeb}));
  EXPECT_EQ(ReadFile(Path("w.web")), old);
  EXPECT_EQ(Note(made.back()), std::string(2040, 'n')) << "the web and its handles stay";
  ASSERT_EQ(VmSaveWebAs(hweb_, Path("elsewhere.web").c_str()), 1);
  // Discarding: the edit ends without a save, and the close goes through.
  ASSERT_EQ(VmEndWebEdit(hweb_), 1);
  EXPECT_EQ(VmCloseWeb(hweb_), 1);
  EXPECT_EQ(VmGetAnchorState(anchor), 0);
  EXPECT_EQ(ReadFile(Path("w.web")), old);
}

// A web a document names itself: whoever lets go of it last saves it, and a save that fails
// keeps the web with the typed note (message 40), whether the host holds the web open, reached
// it through an anchor, or let the document go by its last unlock.
TEST_F(WebKeeps, DocumentWebsKeepEditsTheirClosingSaveCannotWrite) {
  enum class Hold { kOpened, kThroughAnchor, kUnlocked };
  for (Hold hold : {Hold::kOpened, Hold::kThroughAnchor, Hold::kUnlocked}) {
    SCOPED_TRACE(static_cast<int>(hold));
    const std::string web = Path("dw.web");
    std::filesystem::remove(web);
    VmWord made = VmNewWeb(web.c_str(), nullptr, "named by the document");
    ASSERT_NE(made, 0);
    ASSERT_EQ(VmBeginWebEdit(made), 1);
    ASSERT_NE(VmNewRangeAnchor(made, hdoc_, 3, 5, "on the other document"), 0);
    ASSERT_EQ(VmCloseWeb(made), 1);
    std::ofstream(Path("dw.sgm")) << "<?DOCWEB \"dw.web\"><!DOCTYPE p [<!ELEMENT p - - (#PCDATA)>]>"
                                     "<p>one two three four</p>";
    VmWord doc = VmLoadDoc(Path("dw.sgm").c_str(), nullptr, 0, nullptr, 0);
    ASSERT_NE(doc, 0);
    VmWord hweb = 0;
    if (hold == Hold::kOpened) {
      hweb = VmOpenWeb(web.c_str(), nullptr, nullptr, 0);
    } else {
      anchors_.clear();
      VmEnumDocAnchors(hdoc_, 1, CollectAnchor, reinterpret_cast<VmWord>(&anchors_));
      ASSERT_FALSE(anchors_.empty());
      hweb = VmGetAnchorWeb(anchors_.back());
    }
    ASSERT_NE(hweb, 0);
    ASSERT_EQ(VmBeginWebEdit(hweb), 1);
    VmWord typed = VmNewRangeAnchor(hweb, doc, 8, 5, "added by the user");
    ASSERT_NE(typed, 0);
    ASSERT_EQ(VmSetAnchorNote(typed, "typed while the document was open"), 1);
    std::filesystem::permissions(web, std::filesystem::perms::owner_read);
    const std::string old = ReadFile(web);
    engine_.ClearRecords();
    switch (hold) {
      case Hold::kOpened:
        // The host's close saves it: letting the document go loses nothing yet.
        EXPECT_EQ(VmUnloadDoc(doc), 1);
        EXPECT_EQ(MessageNumbers(), std::vector<int>{});
        EXPECT_EQ(VmCloseWeb(hweb), 0);
        break;
      case Hold::kThroughAnchor:
        EXPECT_EQ(VmUnloadDoc(doc), 0);
        EXPECT_NE(VmGetDocLength(doc), 0) << "the document stays";
        break;
      case Hold::kUnlocked:
        EXPECT_EQ(VmUnlockHandle(doc), 0);
        EXPECT_EQ(VmCloseWeb(hweb), 0);
        break;
    }
    // The failed closing save, and the close that failed again after it.
    const size_t failures = hold == Hold::kUnlocked ? 2 : 1;
    EXPECT_EQ(MessageNumbers(), std::vector<int>(failures, kMsgCantSaveWeb));
    EXPECT_EQ(ReadFile(web), old);
    EXPECT_EQ(Note(typed), "typed while the document was open") << "the web and its handles stay";
    std::filesystem::permissions(web, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (hold == Hold::kThroughAnchor) {
      EXPECT_EQ(VmUnloadDoc(doc), 1);
      EXPECT_EQ(VmGetAnchorState(typed), 0) << "the web went with its document";
    } else {
      EXPECT_EQ(VmCloseWeb(hweb), 1);
    }
    EXPECT_NE(ReadFile(web).find("typed while the document was open"), std::string::npos);
  }
}

// A web a document names, read short (an anchor whose location does not read), is left as its
// file holds it when the document lets go of it: the host's edit made through an anchor of it is
// dropped, not saved over the anchors that did not read.
TEST_F(WebKeeps, ADocumentsWebReadShortIsNotSavedWhenTheDocumentGoes) {
  const std::string web = Path("dw.web");
  VmWord made = VmNewWeb(web.c_str(), nullptr, "named by the document");
  ASSERT_NE(made, 0);
  ASSERT_EQ(VmBeginWebEdit(made), 1);
  ASSERT_NE(VmNewRangeAnchor(made, hdoc_, 3, 5, "on the other document"), 0);
  ASSERT_EQ(VmCloseWeb(made), 1);
  std::string text = ReadFile(web);
  const size_t end = text.rfind("</doc>");
  ASSERT_NE(end, std::string::npos) << text;
  text.insert(end, "<anchor id=lost linkend=nosuch><loc><nameloc id=lost.name>x</nameloc></loc></anchor>\n");
  std::ofstream(web) << text;
  std::ofstream(Path("dw.sgm")) << "<?DOCWEB \"dw.web\"><!DOCTYPE p [<!ELEMENT p - - (#PCDATA)>]>"
                                   "<p>one two three four</p>";
  const VmWord doc = VmLoadDoc(Path("dw.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(doc, 0);
  const VmWord hweb = OtherWebOnTheDocument();
  ASSERT_NE(hweb, 0) << "no anchor of the document's web";
  ASSERT_EQ(VmBeginWebEdit(hweb), 1);
  ASSERT_NE(VmNewRangeAnchor(hweb, doc, 8, 5, "added by the user"), 0);
  EXPECT_EQ(VmUnloadDoc(doc), 1);
  EXPECT_EQ(ReadFile(web), text) << "the web read short was saved";
}

// A document that named a web before its file existed holds no count on it: its unload leaves
// the web's closing save to the document that loaded it.
TEST_F(WebKeeps, ADocumentThatNamedAMissingWebDoesNotSaveItWhenItGoes) {
  const std::string web = Path("dw.web");
  const char* text =
      "<?DOCWEB \"dw.web\"><!DOCTYPE p [<!ELEMENT p - - (#PCDATA)>]><p>one two three four</p>";
  std::ofstream(Path("early.sgm")) << text;
  const VmWord early = VmLoadDoc(Path("early.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(early, 0);
  VmWord made = VmNewWeb(web.c_str(), nullptr, "named by two documents");
  ASSERT_NE(made, 0);
  ASSERT_EQ(VmBeginWebEdit(made), 1);
  ASSERT_NE(VmNewRangeAnchor(made, hdoc_, 3, 5, "on the other document"), 0);
  ASSERT_EQ(VmCloseWeb(made), 1);
  std::ofstream(Path("late.sgm")) << text;
  const VmWord late = VmLoadDoc(Path("late.sgm").c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(late, 0);
  const VmWord hweb = OtherWebOnTheDocument();
  ASSERT_NE(hweb, 0) << "no anchor of the documents' web";
  ASSERT_EQ(VmBeginWebEdit(hweb), 1);
  ASSERT_NE(VmNewRangeAnchor(hweb, late, 8, 5, "added by the user"), 0);
  const std::string old = ReadFile(web);
  EXPECT_EQ(VmUnloadDoc(early), 1);
  EXPECT_EQ(ReadFile(web), old) << "the document without a count saved the web";
  EXPECT_EQ(VmUnloadDoc(late), 1);
  EXPECT_NE(ReadFile(web).find("added by the user"), std::string::npos);
}

// A copy saved elsewhere leaves the web's own file behind: saving the web still writes its own
// file, or answers 0 with message 40.
TEST_F(WebKeeps, SaveAsLeavesTheOwnFileToSave) {
  ASSERT_NE(TextAnchor(), 0);
  ASSERT_EQ(VmSaveWeb(hweb_), 1);
  VmWord anchor = TextAnchor();
  ASSERT_EQ(VmSetAnchorNote(anchor, "after the first save"), 1);
  std::filesystem::permissions(Path("w.web"), std::filesystem::perms::owner_read);
  engine_.ClearRecords();
  EXPECT_EQ(VmSaveWebAs(hweb_, Path("copy.web").c_str()), 1);
  EXPECT_EQ(VmSaveWeb(hweb_), 0);
  EXPECT_EQ(VmCloseWeb(hweb_), 0);
  EXPECT_EQ(MessageNumbers(), (std::vector<int>{kMsgCantSaveWeb, kMsgCantSaveWeb}));
  EXPECT_NE(ReadFile(Path("copy.web")).find("after the first save"), std::string::npos);
  EXPECT_EQ(ReadFile(Path("w.web")).find("after the first save"), std::string::npos);
  std::filesystem::permissions(Path("w.web"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(VmSaveWeb(hweb_), 1);
  EXPECT_NE(ReadFile(Path("w.web")).find("after the first save"), std::string::npos);
  EXPECT_EQ(VmSaveWeb(hweb_), 0) << "nothing left to save";
  EXPECT_EQ(VmCloseWeb(hweb_), 1);
}

// A new web at the file of an open web (opened by the host or held by a document that names it,
// under its own name, another spelling or a link) is refused with the file named, before
// anything is written: the file keeps its anchors, and the open web stays as it was.
TEST_F(WebKeeps, ANewWebLeavesTheFileOfAnOpenWeb) {
  ASSERT_NE(VmNewRangeAnchor(hweb_, hdoc_, 3, 5, "kept"), 0);
  ASSERT_EQ(VmSetAnchorNote(TextAnchor(), "a note worth keeping"), 1);
  ASSERT_EQ(VmCloseWeb(hweb_), 1);
  const std::string web = Path("w.web");
  const std::string old = ReadFile(web);
  ASSERT_NE(old.find("a note worth keeping"), std::string::npos);
  std::filesystem::create_directory(Path("sub"));
  std::filesystem::create_symlink(web, Path("link.web"));
  std::ofstream(Path("dw.sgm")) << "<?DOCWEB \"w.web\"><!DOCTYPE p [<!ELEMENT p - - (#PCDATA)>]><p>one two</p>";
  enum class Hold { kOpened, kDocument };
  for (Hold hold : {Hold::kOpened, Hold::kDocument}) {
    VmWord held = 0;
    if (hold == Hold::kOpened) {
      held = VmOpenWeb(web.c_str(), nullptr, nullptr, 0);
    } else {
      held = VmLoadDoc(Path("dw.sgm").c_str(), nullptr, 0, nullptr, 0);
      std::vector<VmWord> anchors;
      VmEnumDocAnchors(hdoc_, 1, CollectAnchor, reinterpret_cast<VmWord>(&anchors));
      ASSERT_EQ(anchors.size(), 2u) << "the document's web is open";
      for (VmWord anchor : anchors) VmUnlockHandle(anchor);
    }
    ASSERT_NE(held, 0);
    for (const std::string& name : {web, Path("sub/../w.web"), Path("link.web")}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(hold)) + " " + name);
      engine_.ClearRecords();
      EXPECT_EQ(VmNewWeb(name.c_str(), nullptr, "brand new"), 0);
      ASSERT_EQ(MessageNumbers(), std::vector<int>{kMsgCantCreateFile});
      const std::string file = std::filesystem::path(name).filename();
      EXPECT_NE(engine_.Messages()[0].text.find(file), std::string::npos) << engine_.Messages()[0].text;
      EXPECT_EQ(ReadFile(web), old);
      EXPECT_TRUE(std::filesystem::is_symlink(Path("link.web")));
    }
    if (hold == Hold::kOpened) {
      EXPECT_EQ(WebName(held), "Tests");
      EXPECT_EQ(VmCloseWeb(held), 1);
    } else {
      EXPECT_EQ(VmUnloadDoc(held), 1);
    }
    EXPECT_EQ(ReadFile(web), old);
  }
  // Once no web holds it, the file may be made anew.
  const VmWord fresh = VmNewWeb(Path("link.web").c_str(), nullptr, "brand new");
  ASSERT_NE(fresh, 0);
  EXPECT_EQ(WebName(fresh), "brand new");
  EXPECT_EQ(VmCloseWeb(fresh), 1);
}

// Notes the store cannot take (its file grows past the limit) are refused; the notes stored
// before stay whole.
TEST_F(WebKeeps, NotesPastTheStoresLimitAreRefused) {
  std::vector<VmWord> anchors;
  std::vector<VmWord> answers;
  const std::string note(2000, 'n');
  {
    FileSizeLimit limit(12000);
    for (int i = 0; i < 10; ++i) {
      anchors.push_back(TextAnchor());
      const std::string text = std::to_string(i) + note;
      answers.push_back(VmSetAnchorNote(anchors.back(), text.c_str()));
    }
  }
  int stored = 0;
  for (size_t i = 0; i < anchors.size(); ++i) {
    SCOPED_TRACE(i);
    if (answers[i] == 1) {
      ++stored;
      EXPECT_EQ(Note(anchors[i]), std::to_string(i) + note);
    } else {
      EXPECT_EQ(Note(anchors[i]), std::nullopt);
    }
  }
  EXPECT_GE(stored, 4);
  EXPECT_LT(stored, 10);
  EXPECT_EQ(MessageNumbers().back(), kMsgCantCreateFile);
}

}  // namespace

// Without its temporary folder the store has no file: notes and names are refused, nothing of
// the web file takes their place.
TEST(WebKeepsWithoutTemp, NotesWithoutAStoreAreRefused) {
  TestEngine engine;
  StartArgs args;
  args.catalogFile = VM_BIN_DIR "/catalog/catalog";
  ASSERT_NE(engine.Start(args), 0);
  const std::string doc = engine.Scratch() / "doc.sgm";
  std::ofstream(doc) << "<!DOCTYPE d [<!ELEMENT d - - (#PCDATA)>]><d>some words</d>";
  VmWord hdoc = VmLoadDoc(doc.c_str(), nullptr, 0, nullptr, 0);
  ASSERT_NE(hdoc, 0);
  VmWord hweb = VmNewWeb((engine.Scratch() / "w.web").c_str(), nullptr, "Linksguide");
  ASSERT_NE(hweb, 0);
  std::filesystem::remove_all(engine.Context()->GetTempHome());
  ASSERT_EQ(VmBeginWebEdit(hweb), 1);
  ASSERT_FALSE(engine.Messages().empty());
  EXPECT_EQ(engine.Messages().back().number, kMsgCantCreateFile);
  VmWord anchor = VmNewRangeAnchor(hweb, hdoc, 0, 4, nullptr);
  ASSERT_NE(anchor, 0);
  EXPECT_EQ(VmSetAnchorNote(anchor, "my own note text"), 0);
  char buffer[100] = {};
  EXPECT_EQ(VmGetAnchorNote(anchor, buffer, sizeof buffer), nullptr);
  EXPECT_EQ(VmSetAnchorName(anchor, "named"), 0);
  EXPECT_EQ(std::string(VmGetAnchorName(anchor, buffer, sizeof buffer)).rfind("ANCHOR", 0), 0u);
  EXPECT_EQ(VmGetAnchorState(anchor), 1) << "no note";
}

}  // namespace vm::test
