// Every call into host code goes through one guard, whatever the procedure's type (event, parse
// and read procedures): a throw counts as the failure answer, a fatal error of an export nested
// in the call unwinds the outer export, and nothing unwinds while the engine stops.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "api/ExportGuard.h"
#include "context/HandleRegistry.h"
#include "core/EngineFatal.h"
#include "core/EngineMessages.h"
#include "context/EventTable.h"
#include "context/HostContext.h"
#include "context/HostInStreams.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/MemInStream.h"
#include "support/HandleTestAccess.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// What the host procedures below do when they are called.
enum class HostAct { kAnswer, kThrow, kNestedFatal };
HostAct hostAct = HostAct::kAnswer;

// A test-only export, guarded as the real ones are, that fails fatally.
VmWord FatalExport() {
  return ExportGuard<VmWord>(0, [] {
    EngineFatal(kMsgCacheFilesLocked, 0);
    return VmWord{1};
  });
}

void Act() {
  if (hostAct == HostAct::kThrow) throw std::runtime_error("host failure");
  if (hostAct == HostAct::kNestedFatal) FatalExport();
}

VmWord EventProc(VmWord, VmWord, VmWord, VmWord, VmWord) {
  Act();
  return 7;
}

int ParseProc(const VmParseRecord*, VmWord) {
  Act();
  return 1;
}

const char* ReadProc(VmWord, int32_t* length, int32_t* more) {
  if (!length) return nullptr;
  Act();
  *length = 1;
  *more = 0;
  return "x";
}

// Runs engine code that calls one kind of host procedure; answers what the engine made of it.
struct ProcedureKind {
  const char* name;
  std::function<std::string()> run;
};

const ProcedureKind kKinds[] = {
    {"event procedure",
     [] {
       VmSetCallback(0, VM_EV_COLOR_NAME, &EventProc, 0);
       return std::to_string(RaiseHostEvent(0, VM_EV_COLOR_NAME, 0, 0));
     }},
    {"parse procedure",
     [] {
       // The undefined parameter entity raises a warning: the procedure's answer decides
       // whether the parse goes on to the second declaration.
       static const std::string kDtd = "<!ELEMENT a - - ANY>%q;<!ELEMENT b - - ANY>";
       HostSgmlParser parser(&ParseProc, 0, nullptr, nullptr, nullptr, nullptr);
       parser.ParseDtdStream(std::make_unique<MemInStream>(kDtd.data(), kDtd.size()));
       return std::string(parser.StopFlag() ? "stopped" : "parsed");
     }},
    {"read procedure",
     [] {
       ProcInStream stream(&ReadProc, 0, nullptr);
       int c = stream.GetByte();
       return stream.AtEnd() ? std::string("end") : std::string(1, static_cast<char>(c));
     }},
};

TEST(HostCall, EveryKindOfProcedureTakesTheSameRoad) {
  struct Case {
    HostAct act;
    const char* seen[3];  // what the engine made of the answer, per kind; none: never got there
    VmWord outerAnswer;
    bool damaged;
  } cases[] = {
      {HostAct::kAnswer, {"7", "parsed", "x"}, 1, false},
      // The failure answer: the event's default, a stopped parse, the end of the input.
      {HostAct::kThrow, {"0", "stopped", "end"}, 1, false},
      {HostAct::kNestedFatal, {nullptr, nullptr, nullptr}, 0, true},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::string(kKinds[k].name) + ", act " + std::to_string(int(c.act)));
      test::TestEngine engine;
      engine.Start();
      hostAct = c.act;
      std::string seen = "(none)";
      VmWord answer = ExportGuard<VmWord>(0, [&] {
        seen = kKinds[k].run();
        return VmWord{1};
      });
      hostAct = HostAct::kAnswer;
      EXPECT_EQ(answer, c.outerAnswer);
      EXPECT_EQ(seen, c.seen[k] ? c.seen[k] : "(none)");
      EXPECT_EQ(engine.Context()->Damage().IsDamaged(), c.damaged);
      if (c.damaged) {
        ASSERT_EQ(engine.Messages().size(), 1u) << "the nested export reported; the outer did not";
        EXPECT_EQ(engine.Messages()[0].number, kMsgCacheFilesLocked);
      }
    }
  }
}

// A destructor cannot unwind: when a stream's last call to the host (a read procedure's closing
// call, a host text given back) runs a nested export that fails fatally, the outer export ends
// normally, and the damage stays for every later export.
TEST(HostCall, AClosingCallKeepsTheDamageWithoutUnwinding) {
  static const char kText[] = "<doc/>";
  auto closingCalls = {
      std::function<void()>([] {
        ProcInStream stream(
            [](VmWord, int32_t* length, int32_t*) -> const char* {
              if (!length) FatalExport();
              return nullptr;
            },
            0, nullptr);
      }),
      std::function<void()>([] { HostTextInStream stream(kText, nullptr); }),
  };
  for (const auto& closingCall : closingCalls) {
    test::TestEngine engine;
    engine.Start();
    engine.Listen(VM_EV_TEXT_RETURNED, [](const test::RecordedEvent&) { return FatalExport(); });
    VmWord answer = ExportGuard<VmWord>(0, [&] {
      closingCall();
      return VmWord{1};
    });
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(engine.Context()->Damage().IsDamaged());
    EXPECT_EQ(VmSetOwnerWindow(0x77), 0);
  }
}

TEST(HostCall, NothingUnwindsWhileTheEngineStops) {
  test::TestEngine engine;
  engine.Start();
  int object = 0;  // an entry that holds nothing of its object
  HandleRegistryTestAccess::RegisterPlain(engine.Context()->Handles(), &object, HandleKind::kAnchor);
  engine.Listen(VM_EV_LOCKED_OBJECTS, [](const test::RecordedEvent&) { return FatalExport(); });
  engine.Listen(VM_EV_MESSAGE, 1);
  VmStopEngine();
  EXPECT_EQ(CurrentContext(), nullptr) << "the stop went through";
  EXPECT_EQ(Events().Count(), 0);
  ASSERT_EQ(engine.EventsOf(VM_EV_MESSAGE).size(), 1u) << "the nested export failed";
  EXPECT_EQ(engine.EventsOf(VM_EV_MESSAGE)[0].a, kMsgCacheFilesLocked);
}

}  // namespace
}  // namespace vm
