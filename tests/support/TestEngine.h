// The test engine context: a real engine started in-process for one test.
//
// It runs on a scratch engine home (<scratch>/prog/ is the host module's folder, with a writable
// tmp/ in it) and a test WIN.INI (<scratch>/win.ini, through VELLUMAT_WIN_INI); private
// temporary folders land in <scratch>/tmpdir (TMPDIR). Every ShowMessage of the context is
// recorded as the recording stand-in context records it (number, argument words, copies of its
// texts) before the context handles it, and host-event procedures registered through Listen
// record each event and answer from a script.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/HostContext.h"
#include "context/VirtualFileEntry.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"
#include "support/TestContext.h"
#include "sys/Module.h"

namespace vm::test {

struct RecordedEvent {
  VmWord object;
  VmWord event;
  VmWord a;
  VmWord b;
  // VM_EV_MESSAGE: the three argument words; VM_EV_SET_CURSOR: the five words of the request;
  // VM_EV_SHOW_PLACE and VM_EV_SHOW_GRAPHIC: the seven words of the record as the host received
  // it.
  std::vector<VmWord> words;
  // VM_EV_MESSAGE: copies of the "%s" arguments among the three words; VM_EV_CHOOSE_LINK_TARGET:
  // the choice texts; VM_EV_DIALOG_CREATED: the template name.
  std::vector<std::string> texts;
};

// The start arguments after the host instance.
struct StartArgs {
  const char* title = nullptr;
  const char* catalogFile = nullptr;
  const char* entityRcFile = nullptr;
  const char* setupFile = nullptr;
  const char* tempHome = nullptr;
  const char* sdataHome = nullptr;
  // The host instance is the library's own module rather than the test's host module.
  bool libraryInstance = false;
};

class TestEngine {
 public:
  using Answer = std::function<VmWord(const RecordedEvent&)>;

  TestEngine();
  ~TestEngine();
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  ScratchDir& Scratch() { return scratch_; }
  // The host module's folder, "<scratch>/prog/".
  std::string Prog() const { return prog_; }
  // Replaces the test WIN.INI.
  void WriteIni(const std::string& content);
  // Gives the host module these string resources.
  void SetHostStrings(std::map<unsigned, std::string> strings);
  // Gives the host module these bitmaps (their PNG bytes must outlive the engine).
  void SetHostBitmaps(std::vector<sys::ImageResource> bitmaps);
  // Gives the host module these dialog templates.
  void SetHostDialogs(std::vector<sys::DialogTemplate> dialogs);
  sys::ModuleHandle HostModule() const { return module_; }

  // Starts the engine in-process through the same path as VmStartEngine; answers the context.
  VmWord Start(const StartArgs& args = {});
  // VmStopEngine.
  void Stop();
  HostContext* Context() const { return GetCurrentHost(); }

  // Registers the recording procedure for (object, event); it answers `answer`.
  void Listen(VmWord event, VmWord answer = 0, VmWord object = 0);
  void Listen(VmWord event, Answer answer, VmWord object = 0);
  const std::vector<RecordedEvent>& Events() const { return events_; }
  std::vector<RecordedEvent> EventsOf(VmWord event) const;
  const std::vector<RecordedMessage>& Messages() const { return messages_; }
  void ClearRecords();

  // Registers a memory text or a host read procedure under a name, as the load exports do; the
  // text and the procedure's data stay the caller's.
  void AddMemText(const std::string& name, const char* text);
  void AddReadProc(const std::string& name, VmReadProc proc, VmWord data);

  // Answers the context's ResolvePublicId (the host's part of resolution) from a script, which
  // may also push catalogs while it answers; without a script the context answers as it would.
  // Every public identifier asked is recorded.
  using PublicIdAnswer = std::function<std::optional<std::string>(const char* publicId)>;
  void AnswerPublicIds(PublicIdAnswer answer) { publicIdAnswer_ = std::move(answer); }
  const std::vector<std::string>& PublicIdsAsked() const { return publicIdsAsked_; }

  // The context answers that it has no catalog of its own. A started engine always has one (the
  // settings name a default), so this is how the "none" branches of its callers are reached.
  void AnswerNoCatalog(bool none) { noCatalog_ = none; }

 private:
  class RecordingContext;
  static VmWord Procedure(VmWord object, VmWord event, VmWord a, VmWord b, VmWord userData);

  ScratchDir scratch_;
  std::string prog_;
  std::optional<EnvOverride> iniVar_;
  std::optional<EnvOverride> tmpDirVar_;
  sys::ModuleHandle module_ = 0;
  void RebuildHostModule();

  std::map<unsigned, std::string> hostStrings_;
  std::vector<sys::ImageResource> hostBitmaps_;
  std::vector<sys::DialogTemplate> hostDialogs_;
  std::map<VmWord, Answer> answers_;
  std::vector<RecordedEvent> events_;
  std::vector<RecordedMessage> messages_;
  PublicIdAnswer publicIdAnswer_;
  std::vector<std::string> publicIdsAsked_;
  bool noCatalog_ = false;
};

}  // namespace vm::test
