// Font families through fontconfig, the face alias table and the font source switch.
#include "gdi/Fonts.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gdi/FontSource.h"
#include "gdi/Gdi.h"

namespace vm::gdi {

namespace {

std::atomic<bool>& FixedFlag() {
  static std::atomic<bool> flag{[] {
    const char* value = std::getenv("VELLUMAT_FIXED_FONTS");
    return value && std::strcmp(value, "1") == 0;
  }()};
  return flag;
}

std::atomic<bool> failFontCreation{false};

bool SameFace(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

struct PatternFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternFree>;

std::string FirstString(FcPattern* pattern, const char* object) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

std::vector<FontFamilyInfo> InstalledFamilies() {
  std::vector<FontFamilyInfo> families;
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_LANG, FC_SYMBOL, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern.get(), objects);
  FcObjectSetDestroy(objects);
  if (!set) return families;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* face = set->fonts[i];
    // Only the first family name: the others are translations, not families of their own.
    std::string name = FirstString(face, FC_FAMILY);
    if (name.empty()) continue;
    FontFamilyInfo info{name, kAnsiCharset, kVariablePitch};
    FcBool symbol = FcFalse;
    FcLangSet* langs = nullptr;
    int spacing = FC_PROPORTIONAL;
    if (FcPatternGetBool(face, FC_SYMBOL, 0, &symbol) == FcResultMatch && symbol) {
      info.charset = kSymbolCharset;
    } else if (FcPatternGetLangSet(face, FC_LANG, 0, &langs) == FcResultMatch &&
               FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual) {
      info.charset = kShiftJisCharset;
    }
    // Dual-width faces (one width for Latin, twice it for ideographs) are fixed pitch too, as the
    // Japanese Windows faces they stand in for are.
    if (FcPatternGetInteger(face, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_DUAL) {
      info.pitch = kFixedPitch;
    }
    families.push_back(info);
  }
  FcFontSetDestroy(set);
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
    {"Courier New", "Liberation Mono", 0}, {"courier", "Liberation Mono", 0},
    {"MS Gothic", "IPAGothic", 932},       {"System", "IPAGothic", 932},
    {"MS Mincho", "IPAMincho", 932},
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
  if (FixedMetricFonts()) return SameFace(family, kFixedTestFamily);
  const auto& families = CachedFamilies();
  return std::any_of(families.begin(), families.end(),
                     [&](const FontFamilyInfo& info) { return SameFace(info.name, family); });
}

std::string AliasFace(const std::string& face, int codePage) {
  for (const Alias& alias : kAliases) {
    if ((alias.codePage == 0 || alias.codePage == codePage) && SameFace(face, alias.face)) return alias.family;
  }
  return {};
}

FaceFile MatchFaceFile(const std::string& family, bool bold, bool italic) {
  FaceFile result;
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult outcome = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &outcome));
  if (!match) return result;
  result.file = FirstString(match.get(), FC_FILE);
  result.family = FirstString(match.get(), FC_FAMILY);
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &result.index);
  return result;
}

std::string BestFamilyMatch(const std::string& pattern) {
  if (FixedMetricFonts()) return kFixedTestFamily;
  return MatchFaceFile(pattern, false, false).family;
}

}  // namespace vm::gdi
