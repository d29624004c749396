// Face resolution over the installed families, the SETUP font map and the alias table.
#include "layout/ResolveFace.h"

#include "gdi/Fonts.h"
#include "layout/FontFamilyList.h"
#include "layout/LayoutHost.h"

namespace vm {

namespace {

// The installed family of that name as the font system spells it, or "".
std::string Installed(const char* face) {
  FontFamilyList* families = FontFamilies();
  const FontFamily* family = families ? families->Find(face) : nullptr;
  return family ? family->face : std::string();
}

std::string InstalledOrAlias(const char* face, int codePage) {
  std::string found = Installed(face);
  return found.empty() ? gdi::AliasFace(face, codePage) : found;
}

}  // namespace

std::string ResolveFace(const char* face, int codePage, const char* fallbackFace) {
  if (!face) face = "";
  std::string found = Installed(face);
  if (!found.empty()) return found;
  if (LayoutHost* host = CurrentLayoutHost()) {
    if (const char* mapped = host->FindFontMap(face)) {
      found = InstalledOrAlias(mapped, codePage);
      if (!found.empty()) return found;
    }
  }
  found = gdi::AliasFace(face, codePage);
  if (!found.empty()) return found;
  if (fallbackFace) {
    found = InstalledOrAlias(fallbackFace, codePage);
    if (!found.empty()) return found;
  }
  return gdi::BestFamilyMatch("sans-serif");
}

}  // namespace vm
