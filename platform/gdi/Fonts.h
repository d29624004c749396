// The font families the layer can open, the table of Windows faces and their metric-compatible
// families, and the switch to the fixed-metric test font source.
#pragma once

#include <string>
#include <vector>

namespace vm::gdi {

struct FontFamilyInfo {
  std::string name;
  int charset = 0;  // kSymbolCharset, kShiftJisCharset or kAnsiCharset
  int pitch = 0;    // kFixedPitch or kVariablePitch
};

// The scalable families installed, sorted by name without regard to case, each once; in fixed-metric
// mode only "Fixed Test".
std::vector<FontFamilyInfo> EnumFontFamilies();
// The scalable families installed, as above, whatever the fixed-metric switch says.
std::vector<FontFamilyInfo> EnumInstalledFontFamilies();

// The family a Windows face maps to for the code page, matched without regard to case; "" for none.
std::string AliasFace(const std::string& face, int codePage);

// Whether the face is the Windows Symbol face, whose bytes stand for its own characters (Greek,
// mathematical signs, arrows) in every code page: its fonts are made with kSymbolCodePage.
bool IsSymbolFace(const std::string& face);
inline constexpr int kSymbolCodePage = 42;

// fontconfig's best installed family for a pattern such as "sans-serif"; "" when there is none.
std::string BestFamilyMatch(const std::string& pattern);

// Families enumerated and fonts created afterwards come from the fixed-metric source when on.
// VELLUMAT_FIXED_FONTS=1 sets the starting value.
void UseFixedMetricFonts(bool on);
bool FixedMetricFonts();

inline constexpr const char* kFixedTestFamily = "Fixed Test";

// Whether a font can be made at all: the fixed-metric source, or a face fontconfig picks for
// "sans-serif". Without one, text draws as nothing, and a tool that draws must say so.
bool AnyFaceOpens();

// A test hook: while on, CreateFontIndirect fails as it does when no face at all can be opened.
void FailFontCreation(bool on);
bool FontCreationFails();

}  // namespace vm::gdi
