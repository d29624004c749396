// The common root of the small abstract classes through which a lower module asks the engine
// context above it (SgmlHost, StyleHost, LayoutHost, ViewHost, ViewPlaces, GraphicHost, PictureHost, WebHost). The
// context answers
// each kind with one object of that class, so a module reaches its host without a cross-cast.
// kHostContext answers the context that talks to the host application through host events, when
// the current context is one.
#pragma once

namespace vm {

enum class HostKind { kSgml, kStyle, kLayout, kView, kViewPlaces, kGraphic, kPicture, kWeb, kHostContext };

class ModuleHost {
 public:
  ModuleHost() = default;
  ModuleHost(const ModuleHost&) = delete;
  ModuleHost& operator=(const ModuleHost&) = delete;
  virtual ~ModuleHost() = default;
};

}  // namespace vm
