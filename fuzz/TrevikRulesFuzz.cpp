// Fuzz target of the viewer's rules over texts from documents and the database: the input holds a
// .tree document, a label and a link text (separated by NUL bytes; the first byte picks the
// document type and whether a match list is open). The viewer runs headless on the engine double:
// every element of the document is asked for its generated text, then the label is looked for,
// recorded in the history and gone back to. Answers must end inside the 300-character buffer and
// titles kept in the history within 100 characters.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzTargets.h"

#ifdef VM_ENGINE_DOUBLE
#include "EngineBinding.h"
#include "EngineHandle.h"
#include "EngineStubs.h"
#include "MainFrame.h"
#include "TrevikApp.h"
#include "TrevikDoc.h"
#include "afx/HeadlessBackEnd.h"
#include "afx/ScriptedMessageBoxes.h"
#endif

namespace vm::fuzz {

#ifdef VM_ENGINE_DOUBLE
namespace {

constexpr const char* kProfileDtd =
    "[DTD]\nTitle=TITLE\nSection=SUBGRP\nProcstep=PROCSTEP\nApplic=APPLIC\nSpecification=SPEC\n"
    "Condition=CONDITION\nPtxt=PTXT\nSroAttrib=SRO\nProc=STEPGRP\nGenprocstep=PROCSTEP\n"
    "Stepgrp=STEPGRP\nIllus=ILLUS\nTestgrp=TESTGRP\nPinpointtest=PPTEST\nCallout=CALLOUT\n"
    "Name=NAME\nTable=TABLE\nTabnote=TABNOTE\nRemove=REMOVE\nGeneral_Procedures=GENPROC\n"
    "Description_and_Operation=DESCOP\nDiagnostics=DIAG\nInvehicle=INVEH\nDisasmbl=DISASM\n"
    "Pptgoto=PPTGOTO\nSectref=SECTREF\nProcref=PROCREF\nPSource=PSOURCE\nAction=ACTION\n"
    "Diagcond=DIAGCOND\nNote=NOTE\nSST=SST\nRESULT=RESULT\n";

// The viewer started once for the whole run, in a folder of its own.
struct Viewer {
  std::string folder;
  afx::HeadlessBackEnd backEnd;
  afx::ScriptedMessageBoxes boxes;
  std::unique_ptr<trevik::CTrevikApp> app;

  Viewer() {
    char pattern[] = "/tmp/trevikrules-XXXXXX";
    if (!mkdtemp(pattern)) return;
    folder = pattern;
    std::ofstream(folder + "/trevik.ini") << "[File]\nStartFile=\nDataPath=" << folder << "\n"
                                          << kProfileDtd;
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
    std::remove((folder + "/in.tree").c_str());
    std::remove((folder + "/trevik.ini").c_str());
    std::remove((folder + "/win.ini").c_str());
    rmdir(folder.c_str());
  }
  trevik::CTrevikDoc* Doc() {
    auto* frame = app ? dynamic_cast<trevik::CMainFrame*>(app->MainFrame()) : nullptr;
    return frame ? dynamic_cast<trevik::CTrevikDoc*>(frame->CreationDocument()) : nullptr;
  }
};

std::string Part(const std::string& input, size_t* at) {
  size_t end = input.find('\0', *at);
  if (end == std::string::npos) end = input.size();
  std::string part = input.substr(std::min(*at, input.size()), end - std::min(*at, input.size()));
  *at = end + 1;
  return part;
}

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "trevikrules: %s\n", what);
    std::abort();
  }
}

}  // namespace
#endif

int FuzzTrevikRules(const uint8_t* data, size_t size) {
#ifdef VM_ENGINE_DOUBLE
  static Viewer viewer;
  trevik::CTrevikDoc* doc = viewer.Doc();
  if (!doc || size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t at = 0;
  const std::string tree = Part(input, &at);
  const std::string label = Part(input, &at);
  const std::string linkText = Part(input, &at);
  const std::string path = viewer.folder + "/in.tree";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << tree;

  if (!doc->OnOpenDocument(path)) return 0;
  trevik::CEngineHandle shown;
  shown.SetViewDoc(doc->PaneWindow(3));
  trevik::CEngineHandle element;
  element.SetRoot(shown.Get());
  for (int count = 0; element.IsValid() && count < 2000; ++count) {
    if (const char* text = doc->GenTextFor(element))
      Check(std::memchr(text, 0, 300) != nullptr, "generated text past its buffer");
    if (!element.MoveTo("here following (1)")) break;
  }

  doc->SetDocType(data[0] % 10);
  doc->SetMatchListOpen((data[0] & 0x80) != 0);
  doc->SetLinkText(linkText);
  doc->PositionOnTarget(path, (data[0] & 0x40) ? 1 : 0, label, 1);
  doc->OnGoBack();
  for (const trevik::HistoryEntry& entry : doc->History())
    Check(entry.title.size() <= trevik::kHistoryTitleLength, "history title too long");
  doc->ResetHistory();
  if (trevik::CEngineHandle again(CallVmGetViewDoc(doc->PaneWindow(3))); again.IsValid())
    again.UnloadDoc();
  shown.Release();
  element.Release();
#else
  (void)data;
  (void)size;
#endif
  return 0;
}

}  // namespace vm::fuzz
