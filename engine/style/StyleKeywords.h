// The engine-wide keyword table of the style-sheet reader.
//
// Placeholder: made and freed at its step of library load and unload; empty until the reader
// exists.
#pragma once

namespace vm {

void StyleKeywordsInit();
void StyleKeywordsFree();
bool StyleKeywordsReady();

}  // namespace vm
