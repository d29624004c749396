// The engine-wide list of loaded ENTITYRC files, so a file that several contexts or includes
// name is read once.
#pragma once

#include "core/CountedRef.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/LoadedFileList.h"

namespace vm {

class EntityResolver;

// Holds a use of each file, least recently requested first.
class EntityRcList : public LoadedFileList<EntityRc> {
 public:
  // The file at path: the loaded one (moved to the end), or a new one appended and read, with
  // inner as its resolver.
  CountedRef<EntityRc> Load(EntityResolver* inner, const char* path);
  // Lists a file made elsewhere (an anonymous one for the entries after an include).
  void Append(CountedRef<EntityRc> file) { Add(std::move(file)); }
};

// The engine-wide list; it lives from library load to unload.
EntityRcList& EntityRcs();
void EntityRcsCreate();
void EntityRcsDestroy();

}  // namespace vm
