// The options of one query search, made by the search call and read by the parser and terms.
#pragma once

namespace vm {

struct SearchOptions {
  bool caseBlind = true;
  bool regexAllowed = false;
  bool wordStart = false;
  bool wordEnd = false;
};

}  // namespace vm
