// Every row of the export list called in-process with zero and null arguments: before the start
// only the exports that need no engine answer; after it every stub answers its failure value;
// on a damaged context only the version queries and the interface level answer.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "VellumatExportTable.h"
#include "VmExportFunctions.h"
#include "api/ExportCall.h"
#include "api/ExportGuard.h"
#include "api/Vellumat.h"
#include "core/EngineFatal.h"
#include "core/EngineMessages.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

constexpr const char* kVersion = "@(#) Vellumat for Win32 2.10r04.17 Nov-22-1999";

bool StartsOrStops(const ExportRowInfo& row) {
  return std::strcmp(row.name, "VmStartEngine") == 0 ||
         std::strcmp(row.name, "VmStopEngine") == 0 ||
         std::strcmp(row.name, "VmSetCallback") == 0;
}

// The row's answer to zero arguments, except the two that echo or ignore a value.
VmWord CallRow(int index) {
  const ExportRowInfo& row = kExportRows[index];
  VmWord args[kMaxExportArgs] = {};
  if (std::strcmp(row.name, "VmPassThrough") == 0) args[0] = 7;
  if (std::strcmp(row.name, "VmNoOperation") == 0) args[0] = 5;
  return CallExport(kExportFunctions[index], row.argBytes / 4, row.result, args);
}

std::string TextOf(VmWord answer) {
  return answer ? reinterpret_cast<const char*>(answer) : "<null>";
}

VmWord FatalExport() {
  return ExportGuard<VmWord>(0, [] {
    EngineFatal(kMsgCacheFilesLocked, 0);
    return VmWord{1};
  });
}

TEST(ExportRows, TheListHoldsEveryExportOnceInBindingOrder) {
  std::set<std::string> names;
  std::set<std::string> exported;
  int numbered = 0;
  int built = 0;
  for (const ExportRowInfo& row : kExportRows) {
    names.insert(row.name);
    exported.insert(row.exported);
    if (row.number) {
      ASSERT_LT(numbered, static_cast<int>(std::size(kVmExportTable)));
      EXPECT_STREQ(kVmExportTable[numbered].name, row.name) << "binding order is list order";
      ++numbered;
    }
    built += row.built;
  }
  EXPECT_EQ(names.size(), 298u);
  EXPECT_EQ(exported.size(), 298u);
  EXPECT_EQ(numbered, 296);
  EXPECT_GE(built, 33);
  EXPECT_STREQ(kVmExportTable[0].name, "VmOpenFileDialog");
  EXPECT_STREQ(kVmExportTable[4].name, "VmStartEngine");
  EXPECT_STREQ(kVmExportTable[5].name, "VmStopEngine");
}

TEST(ExportRows, WithNoEngineOnlyTheEngineFreeExportsAnswer) {
  ASSERT_EQ(GetCurrentHost(), nullptr);
  for (int i = 0; i < kExportRowCount; ++i) {
    const ExportRowInfo& row = kExportRows[i];
    if (StartsOrStops(row)) continue;
    SCOPED_TRACE(row.name);
    VmWord answer = CallRow(i);
    if (std::strcmp(row.name, "VmGetApiLevel") == 0) {
      EXPECT_EQ(answer, 0x2000a);
    } else if (std::strcmp(row.name, "VmPassThrough") == 0) {
      EXPECT_EQ(answer, 7);
    } else if (std::strcmp(row.name, "VmGetCmptlNo") == 0) {
      EXPECT_EQ(TextOf(answer), VM_CMPTL_NO);
    } else if (std::strcmp(row.name, "VmGetTextVersion") == 0) {
      EXPECT_EQ(TextOf(answer), kVersion);
    } else {
      EXPECT_EQ(answer, row.failure);
    }
  }
}

TEST(ExportRows, WithTheEngineStartedEveryStubAnswersItsFailureValue) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  // Every export is built now; a row put back to a stub must still answer its failure value.
  for (int i = 0; i < kExportRowCount; ++i) {
    const ExportRowInfo& row = kExportRows[i];
    if (row.built) continue;
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CallRow(i), row.failure);
  }
  EXPECT_FALSE(engine.Context()->Damage().IsDamaged());
}

TEST(ExportRows, ADamagedContextAnswersOnlyTheVersionQueries) {
  test::TestEngine engine;
  ASSERT_NE(engine.Start(), 0);
  EXPECT_EQ(FatalExport(), 0);
  ASSERT_TRUE(engine.Context()->Damage().IsDamaged());
  EXPECT_EQ(VmGetApiLevel(), VM_API_LEVEL);
  EXPECT_STREQ(VmGetCmptlNo(), VM_CMPTL_NO);
  EXPECT_STREQ(VmGetTextVersion(), kVersion);
  char buffer[64] = "untouched";
  EXPECT_EQ(VmGetTempHome(buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "untouched");
  for (int i = 0; i < kExportRowCount; ++i) {
    const ExportRowInfo& row = kExportRows[i];
    if (StartsOrStops(row) || row.whenDamaged) continue;
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CallRow(i), row.failure);
  }
}

}  // namespace
}  // namespace vm
