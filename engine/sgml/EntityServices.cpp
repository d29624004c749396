// The entity services of the engine context.
#include "sgml/EntityServices.h"

#include <optional>
#include <string>

#include "core/EngineContext.h"
#include "sgml/ExtId.h"
#include "sgml/FileInStream.h"
#include "sgml/FileSink.h"

namespace vm {
namespace {

// Opens entity input and output and supplies the catalog and the untitled text, through the
// current engine context when there is one. Without a context, the streams come straight from
// files, the catalog is null and the text is a fixed one. A path given by the caller wins over the
// entity's own, and with neither there is no name and so no stream.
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
  // A file that did not open gives null, the same answer as a missing name.
  if (!stream->IsOpen()) return nullptr;
  return stream;
}

std::unique_ptr<OutSink> OpenFileOutput(ExtId* entity, const char* path) {
  std::optional<std::string> name = PathOf(entity, path);
  if (!name) return nullptr;
  return std::make_unique<FileSink>(name->c_str(), entity, true);
}

// The context decides how to open when it exists; its null answer is final, with no second try
// through OpenFileInput.
std::unique_ptr<InStream> OpenEntityInput(ExtId* entity, const char* path) {
  EngineContext* context = CurrentEngineContext();
  return context ? context->OpenInput(entity, path) : OpenFileInput(entity, path);
}

std::unique_ptr<OutSink> OpenEntityOutput(ExtId* entity, const char* path) {
  EngineContext* context = CurrentEngineContext();
  return context ? context->OpenOutput(entity, path) : OpenFileOutput(entity, path);
}

EntityResolver* ContextCatalog() {
  EngineContext* context = CurrentEngineContext();
  return context ? context->GetCatalog() : nullptr;
}

const char* UntitledEntityText() {
  EngineContext* context = CurrentEngineContext();
  // The fixed text also serves when a context exists but has no default text 1.
  if (!context || !context->HasDefaultText(1)) return "<untitled>";
  return context->DefaultText(1).c_str();
}

}  // namespace vm
