// The font fields of a style's properties.
#include "style/Format.h"

#include "core/Atom.h"
#include "core/EngineGlobals.h"

namespace vm {
namespace {

CountedRef<Atom> InternOrNone(const char* text) {
  return text ? Atom::Intern(EngineNameTable(), text) : nullptr;
}

}  // namespace

Format::~Format() = default;

void Format::SetFontFamily(const char* family) { fontFamily_ = InternOrNone(family); }

void Format::SetFontColor(const char* color) { fontColor_ = InternOrNone(color); }

void Format::SetFontFamily(CountedRef<Atom> family) { fontFamily_ = std::move(family); }

void Format::SetFontColor(CountedRef<Atom> color) { fontColor_ = std::move(color); }

}  // namespace vm
