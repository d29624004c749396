// Font descriptions.
#include "sgml/model/FontDesc.h"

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

FontDesc::~FontDesc() {
  Replace(fontFamily_, nullptr);
  Replace(fontColor_, nullptr);
}

void FontDesc::SetFontFamily(const char* family) { Replace(fontFamily_, InternOrNone(family)); }

void FontDesc::SetFontColor(const char* color) { Replace(fontColor_, InternOrNone(color)); }

void FontDesc::SetFontFamily(Atom* family) { Replace(fontFamily_, family); }

void FontDesc::SetFontColor(Atom* color) { Replace(fontColor_, color); }

}  // namespace vm
