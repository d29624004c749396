// The in-process test engine.
#include "support/TestEngine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "api/EngineExports.h"
#include "context/EventTable.h"
#include "context/LibraryGlobals.h"
#include "sys/MessageBox.h"

namespace vm::test {

// The real host context with every ShowMessage recorded first.
class TestEngine::RecordingContext : public HostContext {
 public:
  RecordingContext(TestEngine& owner, sys::ModuleHandle instance, const char* title)
      : HostContext(instance, title, HostEventDispatch), owner_(owner) {}

  int ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3, intptr_t arg4) override {
    owner_.messages_.push_back(RecordMessage(number, arg1, arg2, arg3, arg4));
    return HostContext::ShowMessage(number, arg1, arg2, arg3, arg4);
  }

  EntityResolver* GetCatalog() override {
    // The flag is read on each call, so a test can switch it while the engine runs.
    return owner_.noCatalog_ ? nullptr : HostContext::GetCatalog();
  }

  std::optional<std::string> ResolvePublicId(const char* publicId) override {
    // Recorded before the choice, so scripted and unscripted questions both show up. A script's
    // answer is final: an empty optional does not fall back to the host context.
    owner_.publicIdsAsked_.push_back(publicId);
    if (owner_.publicIdAnswer_) return owner_.publicIdAnswer_(publicId);
    return HostContext::ResolvePublicId(publicId);
  }

 private:
  TestEngine& owner_;
};

// scratch_ is declared before prog_, so its folder exists when this path is built. It is also made
// before TMPDIR is overridden, which puts the later temporary folders inside it rather than beside
// it.
TestEngine::TestEngine() : prog_(scratch_ / "prog/") {
  std::filesystem::create_directories(scratch_ / "prog/tmp");
  std::filesystem::create_directories(scratch_ / "tmpdir");
  WriteIni("");
  iniVar_.emplace("VELLUMAT_WIN_INI", scratch_ / "win.ini");
  tmpDirVar_.emplace("TMPDIR", scratch_ / "tmpdir");
  // An empty set still builds a module, so HostModule() has a handle before any resources are
  // given.
  SetHostStrings({});
  sys::HeadlessBoxes().Clear();
}

TestEngine::~TestEngine() {
  // The engine stops first, while its host module, environment and scratch files are still there.
  // The test may already have called Stop, hence the check.
  if (CurrentContext()) Stop();
  vm::Events().Clear();
  sys::ModuleDestroy(module_);
  sys::HeadlessBoxes().Clear();
  // The overrides end here, before the member destructors remove the scratch folder they point
  // into.
  tmpDirVar_.reset();
  iniVar_.reset();
}

void TestEngine::WriteIni(const std::string& content) {
  // The temporary stream closes at the end of the statement, so the content is written out before
  // the caller goes on.
  std::ofstream(scratch_ / "win.ini", std::ios::binary | std::ios::trunc) << content;
}

void TestEngine::SetHostStrings(std::map<unsigned, std::string> strings) {
  hostStrings_ = std::move(strings);
  RebuildHostModule();
}

void TestEngine::SetHostBitmaps(std::vector<sys::ImageResource> bitmaps) {
  hostBitmaps_ = std::move(bitmaps);
  RebuildHostModule();
}

void TestEngine::SetHostDialogs(std::vector<sys::DialogTemplate> dialogs) {
  hostDialogs_ = std::move(dialogs);
  RebuildHostModule();
}

void TestEngine::RebuildHostModule() {
  // Each rebuild replaces the handle, so one taken earlier from HostModule() or passed to Start no
  // longer names the current module. Set resources before Start. The members keep their copies
  // because every rebuild needs all three sets.
  sys::ModuleDestroy(module_);
  sys::ModuleResources resources;
  resources.strings = hostStrings_;
  resources.bitmaps = hostBitmaps_;
  resources.dialogs = hostDialogs_;
  module_ = sys::ModuleCreate(prog_ + "host", std::move(resources));
}

VmWord TestEngine::Start(const StartArgs& args) {
  sys::ModuleHandle instance = args.libraryInstance ? Library().instance : module_;
  // The recording context is in place before start-up begins, so messages shown while starting are
  // recorded too.
  auto context = std::make_unique<RecordingContext>(*this, instance, args.title);
  return StartHostContext(std::move(context), args.catalogFile, args.entityRcFile, args.setupFile,
                          args.tempHome, args.sdataHome);
}

void TestEngine::Stop() { VmStopEngine(); }

void TestEngine::Listen(VmWord event, VmWord answer, VmWord object) {
  Listen(
      event, [answer](const RecordedEvent&) { return answer; }, object);
}

void TestEngine::Listen(VmWord event, Answer answer, VmWord object) {
  // Answers are kept by event alone, not by object: listening to the same event on a second object
  // also replaces the answer given for the first.
  answers_[event] = std::move(answer);
  // The engine's own address travels as the user data, from which the static Procedure finds its
  // way back.
  VmSetCallback(object, event, &TestEngine::Procedure, reinterpret_cast<VmWord>(this));
}

// Copies what a or b points to for the events it knows, so tests can read the payload after the
// call returns; a and b themselves stay raw words. Other events, or a zero pointer, leave words
// and texts empty.
VmWord TestEngine::Procedure(VmWord object, VmWord event, VmWord a, VmWord b, VmWord userData) {
  auto* self = reinterpret_cast<TestEngine*>(userData);
  RecordedEvent record{object, event, a, b, {}, {}};
  if (event == VM_EV_MESSAGE && b) {
    const auto* args = reinterpret_cast<const VmMessageArgs*>(b);
    record.words = {args->arg1, args->arg2, args->arg3};
    record.texts = MessageTexts(static_cast<int>(a), record.words.data(), 3);
  } else if (event == VM_EV_SET_CURSOR && a) {
    const auto* request = reinterpret_cast<const VmCursorRequest*>(a);
    record.words = {request->x, request->y, request->w, request->hitKind, request->h};
  } else if ((event == VM_EV_SHOW_PLACE || event == VM_EV_SHOW_GRAPHIC) && b) {
    const auto* words = reinterpret_cast<const VmWord*>(b);
    record.words.assign(words, words + 7);
  } else if (event == VM_EV_CHOOSE_LINK_TARGET && b) {
    // The choice texts come as an array of pointers ended by a null one.
    for (auto* text = reinterpret_cast<char* const*>(b); *text; ++text)
      record.texts.emplace_back(*text);
  } else if (event == VM_EV_DIALOG_CREATED && a) {
    record.texts.emplace_back(reinterpret_cast<const char*>(a));
  }
  // Stored before the answer runs, so a script already finds its own event in Events(). The script
  // gets the local record, which stays valid even if it calls ClearRecords. An event without an
  // answer gives 0.
  self->events_.push_back(record);
  auto found = self->answers_.find(event);
  return found == self->answers_.end() ? 0 : found->second(record);
}

std::vector<RecordedEvent> TestEngine::EventsOf(VmWord event) const {
  std::vector<RecordedEvent> found;
  for (const RecordedEvent& record : events_)
    if (record.event == event) found.push_back(record);
  return found;
}

void TestEngine::AddMemText(const std::string& name, const char* text) {
  // Needs a started engine, as the entry goes into the running context's table.
  Context()->MemTexts().Insert(std::make_unique<MemTextEntry>(name, text));
}

void TestEngine::AddReadProc(const std::string& name, VmReadProc proc, VmWord data) {
  Context()->ProcTexts().Insert(std::make_unique<ProcTextEntry>(name, proc, data));
}

void TestEngine::ClearRecords() {
  // Only the records go; listeners, their answers and the public identifier script stay in force.
  events_.clear();
  messages_.clear();
  publicIdsAsked_.clear();
  sys::HeadlessBoxes().Clear();
}

}  // namespace vm::test
