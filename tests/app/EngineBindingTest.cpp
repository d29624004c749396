// The viewer's engine binding: export names, the callback queue, every way a binding fails, the
// stubs while unbound, the stop, and the real engine loaded and unloaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "EngineBinding.h"
#include "EngineStubs.h"
#include "HexWord.h"
#include "support/EnvOverride.h"
#include "support/ScratchDir.h"
#include "sys/MessageBox.h"
#include "sys/Timer.h"

namespace trevik {
namespace {

using test::Hex;

using vm::test::EnvOverride;
using vm::test::ScratchDir;

// The binding tests name a library in the engine binding's options, have it loaded and started,
// and read what the engine was told from a log file in a scratch directory. Registrations made
// before a load wait in a queue; a load that succeeds hands them to the engine, one that fails
// keeps them. Message boxes go to a headless recorder, so a failure is judged by its box. Queue,
// options and recorder outlive a test object, so the fixture resets them.
std::string BinPath(const char* file) { return std::string(VM_BIN_DIR) + "/" + file; }
std::string DoublePath(const char* variant) {
  return BinPath(("libvm_engine_double_" + std::string(variant) + ".so").c_str());
}

// RTLD_NOLOAD makes dlopen answer a handle just for a library already in the process, so asking
// loads nothing. A hit still adds a reference, which has to be closed at once or the probe itself
// would keep the library mapped.
bool Mapped(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// A final newline adds no empty entry, and empty text gives an empty vector, which the
// Log().empty() check relies on.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The log tells these procedures apart by address alone. Their different return values keep the
// bodies distinct, so a linker that folds identical functions cannot give two of them one address.
VmWord ProcA(VmWord, VmWord, VmWord, VmWord, VmWord) { return 1; }
VmWord ProcB(VmWord, VmWord, VmWord, VmWord, VmWord) { return 2; }
VmWord ProcC(VmWord, VmWord, VmWord, VmWord, VmWord) { return 3; }
VmWord ProcD(VmWord, VmWord, VmWord, VmWord, VmWord) { return 4; }

// Each test starts unbound with an empty queue, a fresh log and no boxes, and leaves it so.
class EngineBindingTest : public ::testing::Test {
 protected:
  EngineBindingTest() : log_("ENGINE_DOUBLE_LOG", scratch_ / "engine.log") {}
  void SetUp() override {
    DiscardPendingCallbacks();
    vm::sys::HeadlessBoxes().Clear();
  }
  void TearDown() override {
    // The stop comes first, so a box it puts up is still cleared by the last step and does not
    // reach the next test.
    StopEngine();
    DiscardPendingCallbacks();
    // Back to default options: the real engine test sets none and would otherwise load the library
    // an earlier test named.
    SetEngineBindingOptions({});
    vm::sys::HeadlessBoxes().Clear();
  }
  void UseLibrary(const std::string& path) {
    EngineBindingOptions options;
    options.moduleName = path;
    SetEngineBindingOptions(options);
  }
  std::vector<std::string> Log() const { return Lines(vm::test::ReadWholeFile(scratch_ / "engine.log")); }

  // Declared before log_, because members are built in this order and log_ takes its path from the
  // directory.
  ScratchDir scratch_;
  EnvOverride log_;
};

TEST(ExportNames, AreLowerCaseHexWithoutLeadingZeros) {
  struct Case {
    unsigned long number;
    int bytes;
    const char* name;
  } cases[] = {
      {0x11160, 28, "_P11160@28"},
      {0x8f3a, 4, "_P8f3a@4"},
      {0x245b4ff6, 16, "_P245b4ff6@16"},
  };
  // The byte count is written in decimal while the number is hexadecimal: 0x11160 with 28 bytes
  // ends in @28, not @1c.
  for (const Case& c : cases) EXPECT_EQ(ExportName(c.number, c.bytes), c.name);
}

TEST_F(EngineBindingTest, QueuedRegistrationsFollowTheFreeHandlerNewestFirst) {
  const VmWord window = 0x7001;
  CallVmSetCallback(0, 7, ProcA, 0xd1);
  CallVmSetCallback(0, 7, ProcB, 0xd2);  // replaces the first in place
  CallVmSetCallback(window, 7, ProcC, 0xd3);
  CallVmSetCallback(0, 28, ProcD, 0xd4);
  // Four calls leave three entries. Object and event together form the key, so (0, 7) is held
  // once, while (0x7001, 7) and (0, 28) are entries of their own.
  ASSERT_EQ(PendingCallbackCount(), 3u);

  UseLibrary(DoublePath("plain"));
  const VmHInstance instance = 0x4242;
  EXPECT_EQ(LoadAndStartEngine(instance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            0x5eed);
  // The log is in hexadecimal, so event 28 reads 1c. ProcB comes last of the queued ones, although
  // ProcC was registered after it, because replacing kept the oldest slot. The start follows the
  // registrations, so the procedures are in place before the engine runs.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "VmSetCallback 0 30 " + Hex(&OnEngineFree) + " 0",
                       "VmSetCallback 0 1c " + Hex(&ProcD) + " d4",
                       "VmSetCallback 7001 7 " + Hex(&ProcC) + " d3",
                       "VmSetCallback 0 7 " + Hex(&ProcB) + " d2",
                       "VmStartEngine 4242 0 0 0 0 0 0",
                   }));
  EXPECT_EQ(PendingCallbackCount(), 0u);
  EXPECT_TRUE(vm::sys::HeadlessBoxes().Boxes().empty());

  CallVmSetCallback(0, 9, ProcA, 0xd5);  // bound: straight to the engine
  EXPECT_EQ(Log().back(), "VmSetCallback 0 9 " + Hex(&ProcA) + " d5");
  EXPECT_EQ(PendingCallbackCount(), 0u);
}

TEST_F(EngineBindingTest, EveryFailedBindingLeavesNothingLoaded) {
  struct Case {
    const char* label;
    std::string library;
    const char* tableCmptl;  // null: the generated copy
    const char* text;        // null: no box
    const char* caption;
  } cases[] = {
      {"missing library", "VMENGMISSING", nullptr, "Can't load \"VMENGW21.DLL\"",
       "Vellumat Load Error"},
      {"980700", VM_HOST_TEST_OLD_CMPTL, nullptr, "Vellumat DLL version mismatch",
       "Vellumat Load Error"},
      {"null text", DoublePath("null_cmptl"), nullptr, "Vellumat DLL version mismatch",
       "Vellumat Load Error"},
      {"no _VmGetCmptlNo_0", DoublePath("without_cmptl"), nullptr,
       "Vellumat DLL version mismatch", "Vellumat Load Error"},
      {"first entry missing", VM_HOST_TEST_ONLY_CMPTL, nullptr, nullptr, nullptr},
      {"last entry missing", DoublePath("without_last_entry"), nullptr, nullptr, nullptr},
      {"copies differ", DoublePath("plain"), "980702", "Vellumat.h version mismatch",
       "Build Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    vm::sys::HeadlessBoxes().Clear();
    // A failed row keeps its registration, and the next row registers the same object and event.
    // That replaces the entry instead of adding one, so the count below is 1 on every pass.
    CallVmSetCallback(0, 7, ProcA, 1);
    EngineBindingOptions options;
    options.moduleName = c.library;
    // Just the last row sets this. Its library is the one that binds in the other tests, so the
    // differing number alone makes it fail.
    if (c.tableCmptl) options.tableCmptl = c.tableCmptl;
    SetEngineBindingOptions(options);

    EXPECT_EQ(LoadAndStartEngine(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    const auto& boxes = vm::sys::HeadlessBoxes().Boxes();
    if (c.text) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.text);
      EXPECT_EQ(boxes[0].caption, c.caption);
      EXPECT_EQ(boxes[0].style, vm::sys::kMbOk | vm::sys::kMbIconError);
      EXPECT_EQ(boxes[0].owner, 0);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_FALSE(EngineBound());
    EXPECT_EQ(PendingCallbackCount(), 1u);
    // The stubs have to answer zero even when the failure came late. With the last entry missing,
    // earlier ones may already have been found, and a pointer kept from them would lead into an
    // unloaded library.
    EXPECT_EQ(CallVmSetOwnerWindow(0x99), 0);
    EXPECT_EQ(CallVmGetDocLength(0x99), 0);
    EXPECT_TRUE(Log().empty()) << "the engine was neither called nor started";
    // The bare name VMENGMISSING has no path to probe, so it is skipped here.
    if (c.library.find('/') != std::string::npos) {
      EXPECT_FALSE(Mapped(c.library));
    }
  }
}

// Arguments for a stub called unbound: zeros, and sentinel-filled buffers for every pointer.
struct Sentinels {
  static constexpr size_t kSize = 64;
  std::vector<std::vector<unsigned char>> buffers;

  template <typename T>
  T Argument() {
    // Function pointers take the other branch and become null, as a byte buffer cannot stand in
    // for code. Each object pointer gets a buffer of its own, whose heap block stays put even if
    // the outer vector moves its elements.
    if constexpr (std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>) {
      buffers.emplace_back(kSize, 0xA5);
      return reinterpret_cast<T>(buffers.back().data());
    } else {
      return T{};
    }
  }
  // One changed byte in a buffer is enough for false. A stub without pointer arguments has no
  // buffers, and the answer is then true.
  bool Untouched() const {
    for (const auto& buffer : buffers)
      for (unsigned char byte : buffer)
        if (byte != 0xA5) return false;
    return true;
  }
};

// Return and argument types are deduced from the stub, so one template serves every signature. A
// void stub has no answer to compare and is judged by its buffers alone.
template <typename R, typename... Args>
bool AnswersNothingUnbound(R (*stub)(Args...)) {
  Sentinels sentinels;
  sentinels.buffers.reserve(sizeof...(Args));
  std::tuple<Args...> args{sentinels.Argument<Args>()...};
  if constexpr (std::is_void_v<R>) {
    std::apply(stub, args);
    return sentinels.Untouched();
  } else {
    R answer = std::apply(stub, args);
    return answer == R{} && sentinels.Untouched();
  }
}

TEST_F(EngineBindingTest, EveryStubUnboundAnswersZeroAndTouchesNoArgument) {
// The macro puts Call before each listed name, so an entry added to TREVIK_ENGINE_STUBS is tested
// with no change here.
#define TREVIK_CHECK_STUB(name) EXPECT_TRUE(AnswersNothingUnbound(Call##name)) << #name;
  TREVIK_ENGINE_STUBS(TREVIK_CHECK_STUB)
#undef TREVIK_CHECK_STUB
}

TEST_F(EngineBindingTest, StopEngineStopsOnceAndUnmapsTheLibrary) {
  std::string library = DoublePath("plain");
  UseLibrary(library);
  ASSERT_NE(LoadAndStartEngine(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  CallVmHookWindowMessage(0x11, 0x200, 0, 0, nullptr);
  EXPECT_EQ(Log().back(), "VmHookWindowMessage 11 200 0 0") << "a stub reaches the engine";
  StopEngine();
  EXPECT_EQ(Log().back(), "VmStopEngine");
  EXPECT_FALSE(Mapped(library));
  EXPECT_FALSE(EngineBound());
  size_t lines = Log().size();
  VmWord result = 0;
  EXPECT_EQ(CallVmHookWindowMessage(0x11, 0x200, 0, 0, &result), 0);
  // TearDown stops the engine once more after this, so a repeated stop has to do nothing.
  StopEngine();
  EXPECT_EQ(Log().size(), lines) << "neither the stub nor a second stop reached the engine";
}

TEST(EngineFree, FreesTheLentText) {
  char* text = static_cast<char*>(std::malloc(16));
  // The text passes to the handler with the call below, so the test must not read or free it
  // afterwards.
  std::strcpy(text, "lent");
  EXPECT_EQ(OnEngineFree(0, VM_EV_TEXT_RETURNED, reinterpret_cast<VmWord>(text), 0, 0), 0);
}

TEST_F(EngineBindingTest, TheRealEngineStartsAndUnloadsCleanly) {
  ScratchDir home;
  home.WriteFile("win.ini", "[ZEAPP]\nMAINHOME=" + home.Path() + "\n");
  // Both overrides are locals of the test body, so they still hold during StopEngine below and are
  // undone before TearDown.
  EnvOverride ini("VELLUMAT_WIN_INI", home / "win.ini");
  EnvOverride tmp("TMPDIR", home.Path());
  // Counted before the load, so the check at the end finds timers the engine left behind without
  // assuming that none existed.
  int timers = vm::sys::TimerCount();
  EXPECT_NE(LoadAndStartEngine(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(EngineBound());
  StopEngine();
  EXPECT_TRUE(vm::sys::HeadlessBoxes().Boxes().empty()) << "no load error, no locked objects";
  EXPECT_EQ(vm::sys::TimerCount(), timers);
  EXPECT_FALSE(Mapped(BinPath("libVMENGW21.so")));
}

}  // namespace
}  // namespace trevik
