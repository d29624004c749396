// The entity services of the engine context.
#include "sgml/resources/EntityServices.h"

#include <optional>
#include <string>

#include "sgml/resources/ExtId.h"
#include "sgml/resources/FileInStream.h"
#include "sgml/resources/FileSink.h"
#include "sgml/resources/SgmlHost.h"

namespace vm {
namespace {

// Turns an entity or an explicit path into a stream or sink, and answers the catalog and the
// untitled text from the current host. The host is looked up anew on each call, so the answers
// follow a change of context. Without a host, the entity openers use the plain file openers, which
// settle the path here: a given path wins over the identifier's own.
std::optional<std::string> PathOf(ExtId* entity, const char* path) {
  if (path) return std::string(path);
  if (entity) return entity->GetPath();
  return std::nullopt;
}

}  // namespace

std::unique_ptr<InStream> OpenFileInput(ExtId* entity, const char* path) {
  std::optional<std::string> name = PathOf(entity, path);
  if (!name) return nullptr;
  auto stream = std::make_unique<FileInStream>(name->c_str(), entity);
  // Asked before anything is read, because IsOpen goes by the stream's state, which reading to the
  // end also changes.
  if (!stream->IsOpen()) return nullptr;
  return stream;
}

std::unique_ptr<OutSink> OpenFileOutput(ExtId* entity, const char* path) {
  std::optional<std::string> name = PathOf(entity, path);
  if (!name) return nullptr;
  return std::make_unique<FileSink>(name->c_str(), entity, true);
}

std::unique_ptr<InStream> OpenEntityInput(ExtId* entity, const char* path) {
  SgmlHost* host = CurrentSgmlHost();
  return host ? host->OpenInput(entity, path) : OpenFileInput(entity, path);
}

std::unique_ptr<OutSink> OpenEntityOutput(ExtId* entity, const char* path) {
  SgmlHost* host = CurrentSgmlHost();
  return host ? host->OpenOutput(entity, path) : OpenFileOutput(entity, path);
}

EntityResolver* ContextCatalog() {
  SgmlHost* host = CurrentSgmlHost();
  return host ? host->GetCatalog() : nullptr;
}

const char* UntitledEntityText() {
  SgmlHost* host = CurrentSgmlHost();
  return host ? host->UntitledText() : "<untitled>";
}

}  // namespace vm
