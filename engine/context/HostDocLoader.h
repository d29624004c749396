// The document loaders of the application contexts: AppDocLoader (a plain application's, which
// shows the wait cursor and reports a failed load) and HostDocLoader (a host context's, which
// asks the host for the document first, with VM_EV_LOAD_ENTITY_DOC).
#pragma once

#include "sgml/parser/DocLoader.h"

namespace vm {

class AppDocLoader : public DocLoader {
 public:
  using DocLoader::DocLoader;
  // The base load under the wait cursor; message 46 when it gives no document.
  CountedRef<SgmlDoc> Load(ExtId* entity) override;
};

class HostDocLoader : public DocLoader {
 public:
  using DocLoader::DocLoader;
  HostDocLoader() : DocLoader(nullptr, nullptr) {}
  // VM_EV_LOAD_ENTITY_DOC with the identifier's path and public identifier: an HDOC answer gives
  // that document (one more use, out of the list it was in, the handle unlocked), -1 gives none,
  // and 0 (or no path) parses.
  CountedRef<SgmlDoc> Load(ExtId* entity) override;
};

}  // namespace vm
