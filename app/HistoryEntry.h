// One place in the viewer's history: the file as opened, the title of the entry element (at most
// 100 characters), that element's location ladder and the document type. Kept as a record so that
// an empty title or a "#" in a field cannot shift the other fields.
#pragma once

#include <cstddef>
#include <string>

namespace trevik {

inline constexpr std::size_t kHistoryTitleLength = 100;

struct HistoryEntry {
  std::string file;
  std::string title;
  std::string location;
  int type = 0;

  bool operator==(const HistoryEntry&) const = default;
  // "file#title#location#type#", for logs.
  std::string Text() const {
    return file + "#" + title + "#" + location + "#" + std::to_string(type) + "#";
  }
};

// The title as an entry keeps it.
inline std::string HistoryTitle(const std::string& title) {
  return title.substr(0, kHistoryTitleLength);
}

}  // namespace trevik
