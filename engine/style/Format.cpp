// The font fields of a style's properties.
#include "style/Format.h"

#include "core/Atom.h"
#include "core/EngineGlobals.h"

namespace vm {
namespace {

void Replace(Atom*& field, Atom* name) {
  if (field) field->Release();
  field = name;
}

Atom* InternOrNone(const char* text) {
  return text ? Atom::Intern(EngineNameTable(), text) : nullptr;
}

}  // namespace

Format::~Format() {
  Replace(fontFamily_, nullptr);
  Replace(fontColor_, nullptr);
}

void Format::SetFontFamily(const char* family) { Replace(fontFamily_, InternOrNone(family)); }

void Format::SetFontColor(const char* color) { Replace(fontColor_, InternOrNone(color)); }

void Format::SetFontFamily(Atom* family) { Replace(fontFamily_, family); }

void Format::SetFontColor(Atom* color) { Replace(fontColor_, color); }

}  // namespace vm
