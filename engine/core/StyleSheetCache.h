// The engine context's caches of loaded style sheets and navigator definitions; each keeps at
// most five entries that nobody uses. Placeholders: empty until style sheets exist.
#pragma once

namespace vm {

class StyleSheetCache {
 public:
  static constexpr int kUnusedLimit = 5;
  int UnusedLimit() const { return kUnusedLimit; }
};

class NavDefCache {
 public:
  static constexpr int kUnusedLimit = 5;
  int UnusedLimit() const { return kUnusedLimit; }
};

}  // namespace vm
