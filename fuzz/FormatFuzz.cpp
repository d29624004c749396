// Fuzz target of formatting: the input is parsed as a whole document, formatted with the fixed
// style sheet on the recording device, and its runs must go forward in box order; then the
// display is deleted and every format it made must be gone.
#include <cstdlib>

#include "FormatFuzzInput.h"
#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "layout/CharFormat.h"
#include "layout/CurrentView.h"
#include "layout/DocDisplay.h"
#include "layout/GraphicBox.h"
#include "layout/LayoutDocument.h"
#include "layout/RecordingDevice.h"
#include "layout/TextRunBox.h"
#include "sgml/model/SgmlDoc.h"

namespace vm::fuzz {
namespace {

// The end of the last run seen, or -1 when a run went back.
int32_t RunsForward(LayoutBox* first, int32_t lastEnd) {
  for (LayoutBox* box = first; box && lastEnd >= 0; box = box->Next()) {
    if (auto* run = dynamic_cast<TextRunBox*>(box)) {
      if (run->Position() < lastEnd || run->End() < run->Position()) return -1;
      lastEnd = run->End();
    }
    if (auto* graphic = dynamic_cast<GraphicBox*>(box)) {
      if (DisplayNode* node = graphic->SubDisplay()) lastEnd = RunsForward(node->FirstBox(), lastEnd);
    }
  }
  return lastEnd;
}

}  // namespace

int FuzzFormat(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  StyleSheet& sheet = FormatFuzzSheet();
  FuzzContext context(data, size);
  CountedRef<SgmlDoc> document = ParseFormatInput();
  if (!document) return 0;
  int64_t formats = CharFormat::LiveCount();
  {
    RecordingDevice device(96, 96);
    ScopedCurrentView current(nullptr, &device);
    ScopedLayoutDocument copying(document.Get());
    auto* display = new DocDisplay(document.Get(), &sheet, kFormatFuzzOptions, document->Root());
    display->Reformat();
    if (RunsForward(display->FirstBox(), 0) < 0) std::abort();
    display->Release();
  }
  if (CharFormat::LiveCount() != formats) std::abort();
  return 0;
}

}  // namespace vm::fuzz
