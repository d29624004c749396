// Font descriptions.
#include "sgml/model/FontDesc.h"

#include "core/Atom.h"
#include "core/EngineGlobals.h"

namespace vm {
namespace {

// Holds a font's family and colour as counted atoms, interning given text in the engine's name
// table or taking over a reference to an atom already made.
CountedRef<Atom> InternOrNone(const char* text) {
  return text ? Atom::Intern(EngineNameTable(), text) : nullptr;
}

}  // namespace

// Defined here, where Atom is a complete type, because destroying the references may release
// atoms.
FontDesc::~FontDesc() = default;

void FontDesc::SetFontFamily(const char* family) { fontFamily_ = InternOrNone(family); }

void FontDesc::SetFontColor(const char* color) { fontColor_ = InternOrNone(color); }

void FontDesc::SetFontFamily(CountedRef<Atom> family) { fontFamily_ = std::move(family); }

void FontDesc::SetFontColor(CountedRef<Atom> color) { fontColor_ = std::move(color); }

}  // namespace vm
