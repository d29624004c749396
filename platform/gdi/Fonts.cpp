// Font families through the face back end, the face alias table and the font source switch.
#include "gdi/Fonts.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gdi/FaceBackEnd.h"
#include "gdi/FontSource.h"
#include "gdi/Gdi.h"

namespace vm::gdi {

namespace {

std::atomic<bool>& FixedFlag() {
  // The environment is read once, at the first call, and only the exact value "1" turns the flag
  // on; from then on UseFixedMetricFonts is the one way to change it.
  static std::atomic<bool> flag{[] {
    const char* value = std::getenv("VELLUMAT_FIXED_FONTS");
    return value && std::strcmp(value, "1") == 0;
  }()};
  return flag;
}

std::atomic<bool> failFontCreation{false};

bool SameFace(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::vector<FontFamilyInfo> InstalledFamilies() {
  FaceBackEnd* faces = Faces();
  if (!faces) return {};
  std::vector<FontFamilyInfo> families = faces->InstalledFamilies();
  // Names equal but for case must end up adjacent, since unique drops only neighbours. The
  // byte-wise tie-break puts "Arial" before "arial" ('A' is 65, 'a' is 97), so "Arial" is the
  // spelling kept. Among identical names the stable sort keeps the back end's order, so the first
  // entry's charset and pitch win.
  std::stable_sort(families.begin(), families.end(), [](const FontFamilyInfo& a, const FontFamilyInfo& b) {
    int order = strcasecmp(a.name.c_str(), b.name.c_str());
    return order != 0 ? order < 0 : a.name < b.name;
  });
  families.erase(std::unique(families.begin(), families.end(),
                             [](const FontFamilyInfo& a, const FontFamilyInfo& b) { return SameFace(a.name, b.name); }),
                 families.end());
  return families;
}

// Installed fonts do not change while a process runs, so fontconfig is asked once.
const std::vector<FontFamilyInfo>& CachedFamilies() {
  // An empty list, as when there is no back end at the first call, is kept for the rest of the
  // process too.
  static const std::vector<FontFamilyInfo> families = InstalledFamilies();
  return families;
}

struct Alias {
  const char* face;
  const char* family;
  int codePage;  // 0: every code page
};
constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans", 0},       {"Times New Roman", "Liberation Serif", 0},
    {"MS Sans Serif", "Liberation Sans", 0},
    {"Courier New", "Liberation Mono", 0}, {"courier", "Liberation Mono", 0},
    {"MS Gothic", "IPAGothic", 932},       {"System", "IPAGothic", 932},
    {"MS Mincho", "IPAMincho", 932},
    // A face with every character of the Symbol encoding, which the symbol code page decodes to.
    {"Symbol", "DejaVu Sans", 0},
};

}  // namespace

void UseFixedMetricFonts(bool on) { FixedFlag() = on; }
bool FixedMetricFonts() { return FixedFlag(); }

void FailFontCreation(bool on) { failFontCreation = on; }
bool FontCreationFails() { return failFontCreation; }

std::vector<FontFamilyInfo> EnumFontFamilies() {
  if (FixedMetricFonts()) return {{kFixedTestFamily, kAnsiCharset, kVariablePitch}};
  return CachedFamilies();
}

std::vector<FontFamilyInfo> EnumInstalledFontFamilies() { return CachedFamilies(); }

bool IsInstalledFamily(const std::string& family) {
  // Follows EnumFontFamilies: in fixed-metric mode an installed family counts as absent.
  if (FixedMetricFonts()) return SameFace(family, kFixedTestFamily);
  const auto& families = CachedFamilies();
  return std::any_of(families.begin(), families.end(),
                     [&](const FontFamilyInfo& info) { return SameFace(info.name, family); });
}

bool AnyFaceOpens() {
  // Tested first, so the hook wins even over fixed-metric mode.
  if (FontCreationFails()) return false;
  if (FixedMetricFonts()) return true;
  FaceBackEnd* faces = Faces();
  // The face is really opened, then dropped at once; only whether it is null counts, not the size
  // of 13.
  return faces && faces->OpenFace("sans-serif", false, false, 13, 1252) != nullptr;
}

bool IsSymbolFace(const std::string& face) { return SameFace(face, "Symbol"); }

std::string AliasFace(const std::string& face, int codePage) {
  for (const Alias& alias : kAliases) {
    // The first fitting row wins, and its family is not looked up again. "System" gives
    // "IPAGothic" for code page 932 but falls through to "" for 1252.
    if ((alias.codePage == 0 || alias.codePage == codePage) && SameFace(face, alias.face)) return alias.family;
  }
  return {};
}

// Asks the back end even in fixed-metric mode; without one, the empty file name means no match.
FaceFile MatchFaceFile(const std::string& family, bool bold, bool italic) {
  FaceBackEnd* faces = Faces();
  return faces ? faces->MatchFaceFile(family, bold, italic) : FaceFile{};
}

std::string BestFamilyMatch(const std::string& pattern) {
  if (FixedMetricFonts()) return kFixedTestFamily;
  // Matched as regular and upright. Where the best match is a Type 1 file, this is the family
  // standing in for it.
  return MatchFaceFile(pattern, false, false).family;
}

}  // namespace vm::gdi
