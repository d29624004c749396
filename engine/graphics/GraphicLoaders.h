// The built-in loaders: a picture read from an entity's file (and its mask's) or from an
// element's content, as a new graphic with one use, or none.
#pragma once

#include "graphics/XpmReader.h"

namespace vm {

class DibGraphic;
class ElemNode;
class ExtId;
class MetafileGraphic;
class SgmlDoc;

// The colours of XPM pictures: the current context's colour table (light grey without one).
PaletteRgb ResolvePictureColor(const std::string& value);

DibGraphic* LoadBmpGraphic(ExtId* entity, ExtId* mask);
DibGraphic* LoadXbmGraphic(ExtId* entity, ExtId* mask);
// A transparent colour gives a mask inside the picture; else a mask file, read without one.
DibGraphic* LoadXpmGraphic(ExtId* entity, ExtId* mask, const XpmColorResolver& resolve);
MetafileGraphic* LoadWmfGraphic(ExtId* entity);
DibGraphic* XpmGraphicFromElement(SgmlDoc& document, ElemNode& element, const XpmColorResolver& resolve);
DibGraphic* XbmGraphicFromElement(SgmlDoc& document, ElemNode& element);

}  // namespace vm
