// The fatal road: a fatal error or an allocation failure unwinds to the export guard, which
// answers failure and leaves the context damaged until the engine is stopped.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "api/ExportGuard.h"
#include "api/Vellumat.h"
#include "context/EventTable.h"
#include "core/EngineFatal.h"
#include "core/EngineMessages.h"
#include "support/TestEngine.h"
#include "sys/MessageBox.h"

namespace vm {
namespace {

// Test-only exports, guarded exactly as the real ones.
VmWord FatalExport() {
  // The 1 is reached only if EngineFatal returns, so an answer of 0 shows that the exception got
  // as far as the guard.
  return ExportGuard<VmWord>(0, [] {
    EngineFatal(kMsgCacheFilesLocked, 0);
    return VmWord{1};
  });
}

VmWord OutOfMemoryExport() {
  // The return type has to be spelled out: a lambda that only throws would otherwise return void.
  return ExportGuard<VmWord>(0, []() -> VmWord { throw std::bad_alloc(); });
}

// Reports message 46 and answers 1 if it got that far.
VmWord ReportingExport() {
  return ExportGuard<VmWord>(0, [] {
    GetCurrentHost()->ShowMessage(kMsgDocumentErrors, 0, 0, 0, 0);
    return VmWord{1};
  });
}

VmWord AnswerOne(VmWord, VmWord, VmWord, VmWord, VmWord) { return 1; }

// Expects a running but damaged context. It checks that calls which change state are refused, that
// the version texts still answer, and that a stop followed by a start brings back a working
// engine, which is left running.
void ExpectDamagedThenRestartable(test::TestEngine& engine) {
  HostContext* damaged = engine.Context();
  ASSERT_NE(damaged, nullptr);
  EXPECT_TRUE(damaged->Damage().IsDamaged());
  EXPECT_EQ(VmSetOwnerWindow(0x77), 0);
  EXPECT_EQ(damaged->OwnerWindow(), 0) << "a damaged context stores nothing";
  // Refused even though the context is damaged: a start does not replace it, and the host has to
  // stop the engine first.
  EXPECT_EQ(
      VmStartEngine(engine.HostModule(), "Again", nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(CurrentContext(), damaged) << "only a stop ends a damaged context";
  int registered = Events().Count();
  VmSetCallback(0, VM_EV_COLOR_NAME, &AnswerOne, 0);
  EXPECT_EQ(Events().Count(), registered) << "a damaged context registers nothing";
  EXPECT_EQ(std::string(VmGetTextVersion()), "@(#) Vellumat for Win32 2.10r04.17 Nov-22-1999");
  EXPECT_EQ(std::string(VmGetCmptlNo()), "980701");
  // A stop must work on a damaged context, being the way out of that state. It frees the context,
  // so the damaged pointer is not used below.
  VmStopEngine();
  EXPECT_EQ(CurrentContext(), nullptr);
  EXPECT_EQ(Events().Count(), 0);
  ASSERT_NE(engine.Start(), 0);
  EXPECT_FALSE(engine.Context()->Damage().IsDamaged());
  EXPECT_EQ(VmSetOwnerWindow(0x77), 0x77);
}

TEST(FatalRoad, FatalErrorIsReportedThenUnwindsToTheExport) {
  test::TestEngine engine;
  engine.Start();
  // Answer 1 tells the engine that the host has dealt with the message; with 0 it would show a box
  // itself.
  engine.Listen(VM_EV_MESSAGE, 1);
  EXPECT_EQ(FatalExport(), 0);
  ASSERT_EQ(engine.EventsOf(VM_EV_MESSAGE).size(), 1u);
  EXPECT_EQ(engine.EventsOf(VM_EV_MESSAGE)[0].a, kMsgCacheFilesLocked);
  ExpectDamagedThenRestartable(engine);
}

TEST(FatalRoad, AllocationFailureTakesTheSameRoad) {
  test::TestEngine engine;
  engine.Start();
  EXPECT_EQ(OutOfMemoryExport(), 0);
  ExpectDamagedThenRestartable(engine);
}

TEST(FatalRoad, ThrowingEventProcedureCountsAsZero) {
  test::TestEngine engine;
  engine.Start();
  // The exception must not cross the engine's own frames. It is caught around the procedure, so
  // the export finishes with 1 and nothing is damaged.
  engine.Listen(VM_EV_MESSAGE, [](const test::RecordedEvent&) -> VmWord {
    throw std::runtime_error("host failure");
  });
  EXPECT_EQ(ReportingExport(), 1);
  ASSERT_EQ(sys::HeadlessBoxes().Boxes().size(), 1u) << "the answer counted as 0: the box shows";
  EXPECT_FALSE(engine.Context()->Damage().IsDamaged());
}

// A host error, not a fatal one: the running context goes on as it was (and LeakSanitizer sees
// that the refused start made nothing).
TEST(FatalRoad, ASecondStartIsRefusedAndChangesNothing) {
  test::TestEngine engine;
  engine.Start();
  HostContext* running = engine.Context();
  // Gives the running context a value of its own, so a refused start that reset anything would
  // show.
  EXPECT_EQ(VmSetOwnerWindow(0x77), 0x77);
  EXPECT_EQ(VmStartEngine(engine.HostModule(), "Second", nullptr, nullptr, nullptr, nullptr,
                          nullptr),
            0);
  EXPECT_EQ(CurrentContext(), running);
  EXPECT_EQ(running->OwnerWindow(), 0x77);
  EXPECT_EQ(running->Title(), "Vellumat Application");
  EXPECT_FALSE(running->Damage().IsDamaged());
  VmStopEngine();
  VmWord again = VmStartEngine(engine.HostModule(), "Again", nullptr, nullptr, nullptr, nullptr,
                               nullptr);
  EXPECT_NE(again, 0) << "after a stop the engine starts again";
  // A successful start answers the address of the new context as a word.
  EXPECT_EQ(reinterpret_cast<VmWord>(CurrentContext()), again);
  VmStopEngine();
}

TEST(FatalRoad, NestedFatalExportUnwindsTheOuterExportToo) {
  test::TestEngine engine;
  engine.Start();
  // -1 is an answer the export can't give, so the 0 checked below proves that the nested call took
  // place.
  VmWord nested = -1;
  engine.Listen(VM_EV_MESSAGE, [&](const test::RecordedEvent& event) -> VmWord {
    // The nested fatal error sends a message event of its own, which enters this procedure again.
    // The number check stops it from calling the export a second time.
    if (event.a == kMsgDocumentErrors) nested = FatalExport();
    return 1;
  });
  // The nested guard caught the exception and the procedure then answered normally, yet the outer
  // export must still fail, because its context was damaged underneath it.
  EXPECT_EQ(ReportingExport(), 0) << "the outer export fails as well";
  EXPECT_EQ(nested, 0);
  EXPECT_TRUE(engine.Context()->Damage().IsDamaged());
  VmStopEngine();
  EXPECT_EQ(CurrentContext(), nullptr);
}

}  // namespace
}  // namespace vm
