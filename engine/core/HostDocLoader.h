// The document loaders of an application context (AppDocLoader) and of a host context
// (HostDocLoader, which also reads the host's memory texts and procedures). Stand-ins that load
// nothing; their resolver bookkeeping is DocLoader's.
#pragma once

#include "sgml/DocLoader.h"

namespace vm {

class AppDocLoader : public DocLoader {
 public:
  using DocLoader::DocLoader;
};

class HostDocLoader : public AppDocLoader {
 public:
  HostDocLoader() : AppDocLoader(nullptr, nullptr) {}
};

}  // namespace vm
