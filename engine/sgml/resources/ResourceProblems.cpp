// Problems of resource files, told to whoever listens.
#include "sgml/resources/ResourceProblems.h"

#include "core/FileStream.h"

namespace vm {
namespace {

// Passes problems to one callback per thread and drops them while none is set. A listener set on
// one thread hears nothing of files read on another.
thread_local ResourceProblemListener listener = nullptr;

}  // namespace

void SetResourceProblemListener(ResourceProblemListener given) { listener = given; }

void NoteResourceProblem(const char* kind, const std::string& path, const std::string& why) {
  if (listener) listener(kind, path, why);
}

void NoteUnreadableResource(const char* kind, const std::string& path) {
  // Leaves before the file is examined for a reason nobody would hear.
  if (!listener) return;
  std::optional<std::string> refusal = FileReadRefusal(path.c_str());
  listener(kind, path, "cannot be read: " + refusal.value_or("it does not open"));
}

}  // namespace vm
