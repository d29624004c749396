// The CGM import filter as the engine binds it by name: the option block the filter hands out,
// the import into a metafile, and the filter's file version (the library has no version
// resource, so it exports the low 32 bits of its file version).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

inline constexpr size_t kCgmFileRecordBytes = 276;
inline constexpr size_t kCgmFileRecordPath = 8;
inline constexpr size_t kCgmOptionBlockBytes = 2048;

struct CgmImportResult {
  intptr_t metafile;  // an HMETAFILE of platform/gdi, the caller's to delete
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
  uint16_t unitsPerInch;
};

// (1, application key, out option block, out flags) -> 1; the block is the filter's, one a process.
using CgmGetFilterInfo = int32_t (*)(int16_t version, const char* key, void** optionBlock, int32_t* flags);
// (0, 276-byte file record with the path at byte 8, out result, option block) -> 0 on success.
using CgmImportGR = int32_t (*)(intptr_t printerDc, const uint8_t* fileRecord, CgmImportResult* result,
                                void* optionBlock);
using CgmFileVersion = uint32_t (*)();
// An extra the engine binds when present: how many cell arrays the last import left out for
// their size (past a picture's, or past the metafile's total), with the first one's cells across
// and down.
using CgmxLeftOut = int32_t (*)(int64_t* width, int64_t* height);

int32_t GetFilterInfo(int16_t version, const char* key, void** optionBlock, int32_t* flags);
int32_t ImportGR(intptr_t printerDc, const uint8_t* fileRecord, CgmImportResult* result, void* optionBlock);
uint32_t CgmFilterFileVersion();
int32_t CGMX_left_out(int64_t* width, int64_t* height);
}
