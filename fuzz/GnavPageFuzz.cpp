// Fuzz target of the graphical navigator's pages: the input is made into a vehicle navigator
// (.tree) whose entries nest as its bytes say and whose names and anchors hold the bytes that
// follow, markup characters included. The viewer runs headless on the engine double; for every
// entry the grid or list page of its children (and the next grid page) is built, its DOCTYPE
// given the sample gndoc DTD as internal subset, and parsed by the engine's loader: no page may
// draw a parse message.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/ExtId.h"

#ifdef VM_ENGINE_DOUBLE
#include "EngineBinding.h"
#include "EngineHandle.h"
#include "EngineHelpers.h"
#include "GraphNavigator.h"
#include "NavCursor.h"
#include "TrevikApp.h"
#include "afx/HeadlessBackEnd.h"
#include "afx/ScriptedMessageBoxes.h"
#endif

namespace vm::fuzz {

#ifdef VM_ENGINE_DOUBLE
namespace {

constexpr const char* kPageHead = "<!DOCTYPE gndoc PUBLIC \"-//VORLAN//DTD GRAPHNAV//EN\" [";
// The characters names and anchors are made of.
constexpr char kTextChars[] = " aZ09&<>'\";#[]()-_/.%!|=?*";

// The viewer started once for the whole run, for its engine binding.
struct Viewer {
  std::string folder;
  std::string dtd;
  afx::HeadlessBackEnd backEnd;
  afx::ScriptedMessageBoxes boxes;
  std::unique_ptr<trevik::CTrevikApp> app;

  Viewer() {
    std::ifstream in(VM_SAMPLES_DIR "/vehicles/dtd/gndoc.dtd", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    dtd = text.str();
    char pattern[] = "/tmp/gnavpage-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder = pattern;
    std::ofstream(folder + "/trevik.ini") << "[File]\nStartFile=\nDataPath=" << folder << "\n";
    setenv("TREVIK_INI", (folder + "/trevik.ini").c_str(), 1);
    setenv("VELLUMAT_WIN_INI", (folder + "/win.ini").c_str(), 1);
    unsetenv("ENGINE_DOUBLE_LOG");
    trevik::TrevikOptions options;
    options.backEnd = &backEnd;
    options.engineModule = VM_ENGINE_DOUBLE;
    options.resourceModule = "TrevikNoResourceModule";
    app = std::make_unique<trevik::CTrevikApp>(options);
    if (!app->InitInstance()) app.reset();
  }
  ~Viewer() {
    app.reset();
    trevik::DiscardPendingCallbacks();
    std::remove((folder + "/nav.tree").c_str());
    std::remove((folder + "/trevik.ini").c_str());
    std::remove((folder + "/win.ini").c_str());
    rmdir(folder.c_str());
  }
};

// Each entry takes one byte for its depth and kind and up to 63 more for its text, which also
// makes a group's number.
std::string NavigatorTree(const uint8_t* data, size_t size) {
  std::string tree = "NAVIGATOR\n";
  int depth = 0;
  for (size_t at = 0; at < size;) {
    const uint8_t head = data[at++];
    depth = std::min(depth + 1, 1 + head % 8);
    const size_t length = std::min<size_t>((head >> 3) * 2 + 1, size - at);
    std::string text;
    for (size_t i = 0; i < length; ++i) text += kTextChars[data[at + i] % (sizeof kTextChars - 1)];
    at += length;
    const std::string indent(static_cast<size_t>(2 * depth), ' ');
    const char* name = depth == 1 ? "MAINGRP" : depth == 2 ? "SUBGRP" : "TITLE";
    // A group's number is its text without blanks and double quotes: it goes into a picture name.
    std::string number = "g";
    for (char c : text)
      if (c != ' ' && c != '"') number += c;
    tree += indent + name + (depth <= 2 ? " GRPNO=\"" + number + "\"" : " INFTYP=RI") + "\n";
    tree += indent + "  " + ((head & 0x80) && depth > 2 ? "ANCHOR" : "NAME") + " | " + text + "\n";
  }
  return tree;
}

int CountMessages(const VmParseRecord* record, VmWord userData) {
  if (record->flags & 2) ++*reinterpret_cast<int*>(userData);
  return 1;
}

void CheckParses(const std::string& page, const std::string& dtd) {
  if (page.compare(0, std::strlen(kPageHead), kPageHead) != 0) {
    std::fprintf(stderr, "gnavpage: a page without its DOCTYPE\n");
    std::abort();
  }
  const std::string text = "<!DOCTYPE gndoc [" + dtd + page.substr(std::strlen(kPageHead));
  int messages = 0;
  {
    FuzzContext context(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ExtId* id = new ExtId(nullptr, nullptr, nullptr, "/fuzz/page.sgm", nullptr, 0);
    {
      HostSgmlParser parser(CountMessages, reinterpret_cast<VmWord>(&messages), nullptr, nullptr,
                            nullptr, nullptr);
      parser.ParseDoc(id, false);
    }
    id->Release();
  }
  if (messages) {
    std::fprintf(stderr, "gnavpage: %d parse messages in\n%s\n", messages, page.c_str());
    std::abort();
  }
}

}  // namespace
#endif

int FuzzGnavPage(const uint8_t* data, size_t size) {
#ifdef VM_ENGINE_DOUBLE
  FuzzInitOnce();
  static Viewer viewer;
  if (!viewer.app || viewer.dtd.empty()) return 0;
  const std::string path = viewer.folder + "/nav.tree";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << NavigatorTree(data, std::min<size_t>(size, 4096));
  trevik::CEngineHandle doc(trevik::LoadDocFile(path, 0, false));
  if (!doc.IsValid()) return 0;
  trevik::CGraphNavigator navigator;
  navigator.SetModel("OW_2001");
  trevik::CEngineHandle entry;
  entry.SetRoot(doc.Get());
  for (int count = 0; entry.IsValid() && count < 200; ++count) {
    trevik::CNavCursor cursor;
    cursor.SetTo(entry);
    navigator.SetCursorFrom(cursor);
    for (int start : {0, 12}) {
      const std::string page = navigator.BuildPageText(start);
      if (!page.empty()) CheckParses(page, viewer.dtd);
    }
    if (!entry.MoveTo("here following (1)")) break;
  }
  entry.Reset();
  navigator.Cursor().Release();
  doc.UnloadDoc();
#else
  (void)data;
  (void)size;
#endif
  return 0;
}

}  // namespace vm::fuzz
