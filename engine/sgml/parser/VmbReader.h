// The compiled-document reader: a complete document from a VMB01 source, checked throughout.
// Its text stays in the source and is read a page at a time while the document lives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/CountedRef.h"

namespace vm {

class EntityResolver;
class ExtId;
class SgmlDoc;
class VmbSource;

// Why a file was refused: the section ('A' to 'I', '-' for the header), the file offset where
// reading stopped, and what was wrong there.
struct VmbDamage {
  char section = '-';
  int64_t offset = 0;
  std::string what;
};

struct VmbReadResult {
  CountedRef<SgmlDoc> document;
  // Set when the file was refused (message 24 shown); none for a source that did not open.
  std::optional<VmbDamage> damage;
};

// What of the element tree a read makes. Every record is read and checked either way, so a file
// is refused for the same reasons; kRootOnly makes the root element alone (no other element, no
// ID but the root's), for a reader of the text that asks nothing of the elements inside it.
enum class VmbTreeUse { kWhole, kRootOnly };

// Opens the source at the start offset and reads the document for the identifier. On success
// the document's text store owns the source, the load's stream is closed and nothing has been
// made known yet; on failure the source and the partly built document are gone. Texts of
// DOCWEB instructions and external entities resolve through the catalog.
VmbReadResult VmbReadDoc(std::unique_ptr<VmbSource> source, ExtId* entity,
                         int64_t startOffset, EntityResolver* catalog,
                         VmbTreeUse treeUse = VmbTreeUse::kWhole);

}  // namespace vm
