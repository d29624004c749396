// A document's index of the web anchors placed in it, ordered by text position. The web code
// fills and reads it; the document only owns it.
#pragma once

#include <cstdint>
#include <map>

namespace vm {

class WebAnchor;

class LocationIndex {
 public:
  void Add(int32_t position, WebAnchor* anchor) { anchors_.emplace(position, anchor); }
  // Takes every entry of the anchor out.
  void Remove(const WebAnchor* anchor) {
    for (auto it = anchors_.begin(); it != anchors_.end();) {
      it = it->second == anchor ? anchors_.erase(it) : std::next(it);
    }
  }
  const std::multimap<int32_t, WebAnchor*>& Anchors() const { return anchors_; }
  bool IsEmpty() const { return anchors_.empty(); }

 private:
  std::multimap<int32_t, WebAnchor*> anchors_;
};

}  // namespace vm
