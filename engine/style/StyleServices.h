// What the engine context asks of the style model: whether a style sheet shows an element as an
// icon (a matching style, or a qualified style of it whose condition holds, names an icon).
//
// Style sheets and elements are opaque here. The base answers no; the style model installs the
// real implementation, tests install fakes.
#pragma once

#include "core/ServiceSlot.h"

namespace vm {

class ElemNode;
class SgmlDoc;
class StyleSheet;

class StyleServices : public ServiceSlot<StyleServices> {
 public:
  StyleServices() = default;
  StyleServices(const StyleServices&) = delete;
  StyleServices& operator=(const StyleServices&) = delete;
  virtual ~StyleServices() = default;

  virtual bool GivesIcon(StyleSheet*, ElemNode*) { return false; }
};

}  // namespace vm
