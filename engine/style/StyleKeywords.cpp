// Placeholder style-sheet keyword table.
#include "style/StyleKeywords.h"

namespace vm {

namespace {
bool ready = false;
}

void StyleKeywordsInit() { ready = true; }
void StyleKeywordsFree() { ready = false; }
bool StyleKeywordsReady() { return ready; }

}  // namespace vm
