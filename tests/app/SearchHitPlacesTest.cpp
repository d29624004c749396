// Where the global search places its hits, on the real engine: the searched elements holding each
// hit and the block it is listed under, whichever hits came before it. The engine is the viewer's
// own, bound while the viewer runs headless; the places are read at the script's screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "EngineStubs.h"
#include "SampleSettings.h"
#include "SearchHitPlaces.h"
#include "TrevikApp.h"
#include "afx/HeadlessBackEnd.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"

namespace trevik {
namespace {

class RunningBackEnd : public vm::afx::HeadlessBackEnd {
 public:
  explicit RunningBackEnd(std::function<void()> work) : work_(std::move(work)) {}
  bool SaveScreenshot(vm::afx::FrameWnd&, const std::string&) override {
    work_();
    return true;
  }

 private:
  std::function<void()> work_;
};

// A section with its own paragraphs around a subsection, a figure with a caption, a note without
// a title and a hit that runs out of its paragraph; SEC, SUB and NOTE are searched.
const char kDocument[] =
    "<!DOCTYPE SEC [<!ELEMENT SEC - - (TITLE, (PARA|SUB|ILLUS|NOTE)*)>"
    "<!ELEMENT SUB - - (TITLE, (PARA|ILLUS)*)><!ELEMENT NOTE - - (PARA*)>"
    "<!ELEMENT ILLUS - - (TITLE)><!ELEMENT (TITLE|PARA) - - (#PCDATA|EM)*><!ELEMENT EM - - (#PCDATA)>]>"
    "<SEC><TITLE>Outer word</TITLE><PARA>lead</PARA>"
    "<SUB><TITLE>Inner</TITLE><PARA>a word</PARA><ILLUS><TITLE>word caption</TITLE></ILLUS></SUB>"
    "<PARA>b word</PARA><NOTE><PARA>c word</PARA></NOTE><PARA>d <EM>word</EM> wo</PARA><PARA>rd e</PARA></SEC>";

struct Placed {
  std::string block;     // the title of the block listed, "-" for none
  std::string elements;  // the searched elements holding the hit
  bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Placed& placed) {
  return out << "{" << placed.block << ", " << placed.elements << "}";
}

TEST(SearchHitPlaces, EachHitIsListedUnderTheNearestBlockHoldingItWhateverCameBefore) {
  vm::test::ScratchDir scratch;
  test::SampleSettings settings(scratch);
  scratch.WriteFile("places.script",
                    "wait-ready\nidle\nscreenshot " + (scratch / "shot.png") +
                        "\nanswer yes\nclose\n");

  const std::vector<std::string> searched = {"SEC", "SUB", "NOTE"};
  std::vector<std::vector<Placed>> orders;
  bool ran = false;
  RunningBackEnd backEnd([&] {
    ran = true;
    const VmHDoc doc = CallVmLoadDocText(kDocument, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_NE(doc, 0);
    std::string text(static_cast<size_t>(CallVmGetDocLength(doc)), '\0');
    CallVmGetDocText(doc, 0, static_cast<VmWord>(text.size()), text.data());
    // Every "word" before the last paragraph's "wo", then a hit from that "wo" into the next
    // paragraph.
    const size_t across = text.find("word wo") + 5;
    std::vector<VmRangeRecord> hits;
    for (size_t at = text.find("word"); at < across; at = text.find("word", at + 1))
      hits.push_back({static_cast<VmWord>(at), 4});
    hits.push_back({static_cast<VmWord>(across), 4});
    // In document order, and from the subsection's paragraph on: its hit finds its block in the
    // subsection and leaves the section's first child unlooked at until the paragraph after the
    // subsection needs it.
    for (const std::vector<size_t>& order : std::vector<std::vector<size_t>>{{0, 1, 2, 3, 4, 5, 6}, {1, 3, 4, 6}}) {
      HitPlaces places(doc, searched, BlockNames{"TITLE", "ILLUS", "TABLE"}, false);
      std::vector<Placed> placed;
      for (size_t index : order) {
        const HitPlaces::Place place = places.Locate(hits[index]);
        std::string elements;
        for (size_t i = 0; i < searched.size(); ++i)
          if (place.inElement[i]) elements += (elements.empty() ? "" : "+") + searched[i];
        placed.push_back({place.block >= 0 ? places.BlockTitle(place.block) : "-", elements});
      }
      orders.push_back(placed);
    }
    CallVmUnloadDoc(doc);
  });
  TrevikOptions options;
  options.backEnd = &backEnd;
  options.script = scratch / "places.script";
  EXPECT_EQ(RunTrevik(options), 0);
  ASSERT_TRUE(ran);
  ASSERT_EQ(orders.size(), 2u);
  // 0 the section's title, 1 the subsection's paragraph, 2 its figure's caption, 3 the section's
  // own paragraph after the subsection, 4 the note's paragraph, 5 the emphasised word, 6 the hit
  // running from "wo" into the next paragraph (held by the section alone).
  EXPECT_EQ(orders[0], (std::vector<Placed>{{"Outer word", "SEC"},
                                             {"Inner", "SEC+SUB"},
                                             {"Inner", "SEC+SUB"},
                                             {"Outer word", "SEC"},
                                             {"Outer word", "SEC+NOTE"},
                                             {"Outer word", "SEC"},
                                             {"Outer word", "SEC"}}));
  EXPECT_EQ(orders[1], (std::vector<Placed>{{"Inner", "SEC+SUB"},
                                             {"Outer word", "SEC"},
                                             {"Outer word", "SEC+NOTE"},
                                             {"Outer word", "SEC"}}));
  EXPECT_FALSE(vm::test::PathExists(scratch / "vmres.log")) << "the engine stopped with locked objects";
}

// The lines a list by block shows (per searched element, a line when the block differs from the
// last line's), as the global search makes them from places.
std::vector<std::string> LinesOf(HitPlaces& places, const std::vector<HitPlaces::Place>& located, size_t parts) {
  std::vector<std::string> lines;
  std::optional<VmRangeRecord> lastBlock;
  for (size_t part = 0; part < parts; ++part)
    for (const HitPlaces::Place& place : located) {
      if (!place.inElement[part]) continue;
      const VmRangeRecord block = place.block >= 0 ? places.BlockRange(place.block) : VmRangeRecord{0, 0};
      if (lastBlock && lastBlock->start == block.start && lastBlock->length == block.length) continue;
      lastBlock = block;
      lines.push_back(std::to_string(part) + " " + (place.block >= 0 ? places.BlockTitle(place.block) : "-") +
                      " @" + std::to_string(place.hit.start));
    }
  return lines;
}

// Hits left out before they are placed change no line: every hit placed, and only those that can
// add a line, list the same lines (common words: many hits a paragraph, in paragraphs with and
// without child elements, in titles, captions, notes and nested blocks, and one running on).
TEST(SearchHitPlaces, HitsLeftOutChangeNoLine) {
  vm::test::ScratchDir scratch;
  test::SampleSettings settings(scratch);
  scratch.WriteFile("lines.script",
                    "wait-ready\nidle\nscreenshot " + (scratch / "shot.png") + "\nanswer yes\nclose\n");
  const char* const document =
      "<!DOCTYPE SEC [<!ELEMENT SEC - - (TITLE, (PARA|SUB|ILLUS|NOTE)*)>"
      "<!ELEMENT SUB - - (TITLE, (PARA|ILLUS|SUB)*)><!ELEMENT NOTE - - (PARA*)>"
      "<!ELEMENT ILLUS - - (TITLE)><!ELEMENT (TITLE|PARA) - - (#PCDATA|EM)*><!ELEMENT EM - - (#PCDATA)>]>"
      "<SEC><TITLE>Outer the the</TITLE><PARA>the x the y the</PARA><PARA>the</PARA>"
      "<SUB><TITLE>Inner the</TITLE><PARA>the the <EM>the</EM> the</PARA><ILLUS><TITLE>the caption the</TITLE>"
      "</ILLUS><SUB><TITLE>Deep</TITLE><PARA>the the</PARA></SUB><PARA>the after the</PARA></SUB>"
      "<PARA>the the</PARA><NOTE><PARA>the the the</PARA></NOTE><PARA>the <EM>the</EM> the th</PARA>"
      "<PARA>e the</PARA></SEC>";
  const std::vector<std::vector<std::string>> searches = {
      {"SEC", "SUB", "NOTE"}, {"NOTE", "SUB"}, {"PARA", "TITLE"}, {"EM", "SUB"}};
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> compared;
  size_t leftOut = 0;
  bool ran = false;
  RunningBackEnd backEnd([&] {
    ran = true;
    const VmHDoc doc = CallVmLoadDocText(document, nullptr, nullptr, 0, nullptr, 0);
    ASSERT_NE(doc, 0);
    std::string text(static_cast<size_t>(CallVmGetDocLength(doc)), '\0');
    CallVmGetDocText(doc, 0, static_cast<VmWord>(text.size()), text.data());
    std::vector<VmRangeRecord> hits;
    for (size_t at = text.find("the"); at != std::string::npos; at = text.find("the", at + 1))
      hits.push_back({static_cast<VmWord>(at), 3});
    for (const std::vector<std::string>& searched : searches)
      for (bool ofTitle : {false, true}) {
        HitPlaces every(doc, searched, BlockNames{"TITLE", "ILLUS", "TABLE"}, ofTitle);
        std::vector<HitPlaces::Place> all;
        for (const VmRangeRecord& hit : hits) all.push_back(every.Locate(hit));
        HitPlaces listed(doc, searched, BlockNames{"TITLE", "ILLUS", "TABLE"}, ofTitle);
        const std::vector<HitPlaces::Place> kept = listed.LocateListed(hits, nullptr);
        leftOut += all.size() - kept.size();
        compared.emplace_back(LinesOf(every, all, searched.size()), LinesOf(listed, kept, searched.size()));
      }
    CallVmUnloadDoc(doc);
  });
  TrevikOptions options;
  options.backEnd = &backEnd;
  options.script = scratch / "lines.script";
  EXPECT_EQ(RunTrevik(options), 0);
  ASSERT_TRUE(ran);
  ASSERT_EQ(compared.size(), 8u);
  for (const auto& [every, kept] : compared) {
    EXPECT_FALSE(every.empty());
    EXPECT_EQ(kept, every);
  }
  EXPECT_GT(leftOut, 60u);
  EXPECT_FALSE(vm::test::PathExists(scratch / "vmres.log")) << "the engine stopped with locked objects";
}

// With many hits the places come from the document's map of blocks and searched elements, read at
// once; the lines are those of hits placed one by one by climbing. The documents hold what tells a
// block from an element that only starts with a title: text before the title, an empty element
// before it, a figure or table caption, a title alone in its figure (one range for both), blocks
// inside blocks and inside a title, searched elements inside ones of their own name and inside
// titles, hits before any block and hits running across elements. Each body is repeated so that
// the hits are many.
TEST(SearchHitPlaces, PlacesFromTheDocumentsMapListTheLinesOfClimbing) {
  vm::test::ScratchDir scratch;
  test::SampleSettings settings(scratch);
  scratch.WriteFile("map.script", "wait-ready\nidle\nscreenshot " + (scratch / "shot.png") + "\nanswer yes\nclose\n");
  const std::string dtd =
      "<!DOCTYPE SEC [<!ELEMENT (SEC|SUB|NOTE|ILLUS|TABLE|TITLE|PARA|EM) - - ANY><!ELEMENT PICT - O EMPTY>]>";
  const std::vector<std::string> bodies = {
      // Text before the section's title: the section is no block; its subsections are.
      "the lead the<TITLE>Outer the</TITLE><PARA>the x the</PARA>"
      "<SUB><TITLE>Inner the</TITLE><PARA>the <EM>the</EM> the</PARA><SUB><TITLE>Deep the</TITLE>"
      "<PARA>the the</PARA></SUB><PARA>the after</PARA></SUB><PARA>the th</PARA><PARA>e the</PARA>",
      // A title after an empty element, a caption alone in its figure, a table's caption, a note.
      "<TITLE>Top the</TITLE><SUB><PICT><TITLE>Late the</TITLE><PARA>the the</PARA></SUB>"
      "<ILLUS><TITLE>the caption the</TITLE></ILLUS><TABLE><TITLE>the table</TITLE><PARA>the</PARA></TABLE>"
      "<NOTE><PARA>the the</PARA><SUB><TITLE>Noted the</TITLE>the</SUB></NOTE><PARA>the</PARA>",
      // A block inside a title, searched elements inside titles and inside their own kind.
      "<TITLE>Head <SUB><TITLE>In title the</TITLE>the</SUB> the</TITLE><SUB><TITLE><EM>the</EM></TITLE>"
      "<SUB><TITLE>Twice the</TITLE><NOTE><NOTE><PARA>the the</PARA></NOTE>the</NOTE></SUB>the</SUB>the",
  };
  const std::vector<std::vector<std::string>> searches = {{"SEC", "SUB", "NOTE"}, {"NOTE", "SUB"}, {"PARA", "TITLE"},
                                                          {"EM", "SUB"},          {"TABLE", "ILLUS"}, {"sub", "note"}};
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> compared;
  size_t mapped = 0;
  bool ran = false;
  RunningBackEnd backEnd([&] {
    ran = true;
    for (const std::string& body : bodies) {
      std::string document = dtd + "<SEC>";
      for (int copy = 0; copy < 8; ++copy) document += "<SUB><TITLE>Copy</TITLE>" + body + "</SUB>";
      document += body + "</SEC>";
      const VmHDoc doc = CallVmLoadDocText(document.c_str(), nullptr, nullptr, 0, nullptr, 0);
      ASSERT_NE(doc, 0);
      std::string text(static_cast<size_t>(CallVmGetDocLength(doc)), '\0');
      CallVmGetDocText(doc, 0, static_cast<VmWord>(text.size()), text.data());
      std::vector<VmRangeRecord> hits;
      for (size_t at = text.find("the"); at != std::string::npos; at = text.find("the", at + 3))
        hits.push_back({static_cast<VmWord>(at), 3});
      for (size_t at = text.find("th e"); at != std::string::npos; at = text.find("th e", at + 1)) {
        // A hit that runs across two paragraphs replaces the hits it overlaps.
        std::erase_if(hits, [&](const VmRangeRecord& hit) { return hit.start < static_cast<VmWord>(at + 4) && hit.start + 3 > static_cast<VmWord>(at); });
        hits.push_back({static_cast<VmWord>(at), 4});
      }
      std::sort(hits.begin(), hits.end(), [](const VmRangeRecord& a, const VmRangeRecord& b) { return a.start < b.start; });
      ASSERT_GE(hits.size(), 64u);
      for (const std::vector<std::string>& searched : searches) {
        HitPlaces every(doc, searched, BlockNames{"TITLE", "ILLUS", "TABLE"}, false);
        std::vector<HitPlaces::Place> all;
        for (const VmRangeRecord& hit : hits) all.push_back(every.Locate(hit));
        HitPlaces listed(doc, searched, BlockNames{"TITLE", "ILLUS", "TABLE"}, false);
        const std::vector<HitPlaces::Place> kept = listed.LocateListed(hits, nullptr);
        mapped += listed.PlacedByMap() ? 1 : 0;
        compared.emplace_back(LinesOf(every, all, searched.size()), LinesOf(listed, kept, searched.size()));
      }
      CallVmUnloadDoc(doc);
    }
  });
  TrevikOptions options;
  options.backEnd = &backEnd;
  options.script = scratch / "map.script";
  EXPECT_EQ(RunTrevik(options), 0);
  ASSERT_TRUE(ran);
  ASSERT_EQ(compared.size(), bodies.size() * searches.size());
  EXPECT_EQ(mapped, compared.size());
  for (size_t i = 0; i < compared.size(); ++i) {
    // Only the table and figure search finds nothing in some bodies.
    if (i % searches.size() != 4) {
      EXPECT_FALSE(compared[i].first.empty()) << i;
    }
    EXPECT_EQ(compared[i].second, compared[i].first) << "body " << i / searches.size() << ", search " << i % searches.size();
  }
  EXPECT_FALSE(vm::test::PathExists(scratch / "vmres.log")) << "the engine stopped with locked objects";
}

}  // namespace
}  // namespace trevik
