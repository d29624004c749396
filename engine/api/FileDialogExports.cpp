// The engine's file choosers for the host: a file to open, a name to save under.
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VmExportBodies.h"
#include "dlg/FileChooser.h"

namespace vm {
namespace {

// The longest path copied into the host's buffer, which has no size: a longer one would be cut
// into the name of another file, so it is refused instead.
constexpr size_t kPathLimit = 100;

// "Description|pattern|Description|pattern|" as pairs; a text without the final "|" ends as if it
// had one, and a description without its pattern is dropped.
std::vector<std::pair<std::string, std::string>> FilterPairs(const char* filter) {
  std::vector<std::string> parts;
  if (filter) {
    std::string text = filter;
    for (size_t start = 0; start < text.size();) {
      size_t bar = text.find('|', start);
      if (bar == std::string::npos) bar = text.size();
      parts.push_back(text.substr(start, bar - start));
      start = bar + 1;
    }
  }
  std::vector<std::pair<std::string, std::string>> pairs;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
  return pairs;
}

VmWord RunFileDialog(bool save, const char* title, char* buffer, const char* filter) {
  dlg::FileRequest request;
  request.save = save;
  request.title = title ? title : "";
  request.filters = FilterPairs(filter);
  if (char* folder = getcwd(nullptr, 0)) {
    request.folder = folder;
    free(folder);
  }
  std::optional<std::string> chosen = dlg::ChooseFile(request);
  if (!chosen) return 0;
  if (!buffer) return 1;
  if (chosen->size() > kPathLimit) return 0;
  std::memcpy(buffer, chosen->c_str(), chosen->size() + 1);
  return 1;
}

}  // namespace
}  // namespace vm

namespace vm::exports {

VmWord VmOpenFileDialog(VmHWnd, const char* title, char* buffer, const char* filter) {
  return RunFileDialog(false, title, buffer, filter);
}

VmWord VmSaveFileDialog(VmHWnd, const char* title, char* buffer, const char* filter) {
  return RunFileDialog(true, title, buffer, filter);
}

}  // namespace vm::exports
