// The fuzz targets: one entry function per reader of outside input, and their table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vm::fuzz {

// Each reads the bytes as its file and exercises what the engine does with what it read. A
// target answers 0; a fault shows as a sanitizer report, a crash or a hang.
int FuzzCatalog(const uint8_t* data, size_t size);
int FuzzSetup(const uint8_t* data, size_t size);
int FuzzEntityRc(const uint8_t* data, size_t size);
int FuzzSdataMap(const uint8_t* data, size_t size);
int FuzzSdataMpc(const uint8_t* data, size_t size);
int FuzzDtd(const uint8_t* data, size_t size);
int FuzzDoc(const uint8_t* data, size_t size);
int FuzzQuery(const uint8_t* data, size_t size);
int FuzzRegex(const uint8_t* data, size_t size);
int FuzzCondition(const uint8_t* data, size_t size);
int FuzzGenText(const uint8_t* data, size_t size);
int FuzzLaunch(const uint8_t* data, size_t size);
int FuzzVmb(const uint8_t* data, size_t size);
int FuzzStyleSheet(const uint8_t* data, size_t size);
int FuzzNavigator(const uint8_t* data, size_t size);
int FuzzProfile(const uint8_t* data, size_t size);
int FuzzFormat(const uint8_t* data, size_t size);
int FuzzLayout(const uint8_t* data, size_t size);
int FuzzDbcsSearch(const uint8_t* data, size_t size);
int FuzzBmp(const uint8_t* data, size_t size);
int FuzzXbm(const uint8_t* data, size_t size);
int FuzzXpm(const uint8_t* data, size_t size);
int FuzzWmf(const uint8_t* data, size_t size);
int FuzzColWidth(const uint8_t* data, size_t size);
int FuzzImaging(const uint8_t* data, size_t size);
int FuzzCgm(const uint8_t* data, size_t size);
int FuzzHotspotShape(const uint8_t* data, size_t size);
int FuzzTeiPointer(const uint8_t* data, size_t size);
int FuzzLinkLocation(const uint8_t* data, size_t size);
int FuzzWeb(const uint8_t* data, size_t size);
int FuzzTrevikRules(const uint8_t* data, size_t size);
int FuzzGnavPage(const uint8_t* data, size_t size);
int FuzzStyleProps(const uint8_t* data, size_t size);
int FuzzReentry(const uint8_t* data, size_t size);
int FuzzDocWebChain(const uint8_t* data, size_t size);

struct FuzzTarget {
  const char* name;
  int (*entry)(const uint8_t* data, size_t size);
};

inline constexpr FuzzTarget kFuzzTargets[] = {
    {"catalog", FuzzCatalog},
    {"setup", FuzzSetup},
    {"entityrc", FuzzEntityRc},
    {"sdatamap", FuzzSdataMap},
    {"sdatampc", FuzzSdataMpc},
    {"dtd", FuzzDtd},
    {"doc", FuzzDoc},
    {"query", FuzzQuery},
    {"regex", FuzzRegex},
    {"colwidth", FuzzColWidth},
    {"teipointer", FuzzTeiPointer},
    {"linklocation", FuzzLinkLocation},
    {"web", FuzzWeb},
    {"trevikrules", FuzzTrevikRules},
    {"gnavpage", FuzzGnavPage},
    {"condition", FuzzCondition},
    {"gentext", FuzzGenText},
    {"launch", FuzzLaunch},
    {"vmb", FuzzVmb},
    {"stylesheet", FuzzStyleSheet},
    {"navigator", FuzzNavigator},
    {"styleprops", FuzzStyleProps},
    {"reentry", FuzzReentry},
    {"docweb", FuzzDocWebChain},
    {"profile", FuzzProfile},
    {"format", FuzzFormat},
    {"layout", FuzzLayout},
    {"bmp", FuzzBmp},
    {"xbm", FuzzXbm},
    {"xpm", FuzzXpm},
    {"wmf", FuzzWmf},
    {"imaging", FuzzImaging},
    {"cgm", FuzzCgm},
    {"hotspotshape", FuzzHotspotShape},
    // The double-byte build's targets (vm_fuzz_replay_j): the same readers, and its search.
    {"docj", FuzzDoc},
    {"layoutj", FuzzLayout},
    {"dbcssearch", FuzzDbcsSearch},
};

// The target of that name, or none.
const FuzzTarget* FindFuzzTarget(const char* name);

// Builds the engine-wide tables once, as library start-up does.
void FuzzInitOnce();

}  // namespace vm::fuzz
