// The settable test box.
#include "support/TestBox.h"

#include <algorithm>

#include "layout/CurrentView.h"
#include "layout/OutputDevice.h"
#include "layout/PaintSpan.h"
#include "search/RangeItem.h"

namespace vm::test {

void TestBox::FitWidth(int width) {
  // Recorded for rigid boxes too, so a test sees the width asked for even when the box refuses it.
  fitCalls.push_back(width);
  if (!m.rigid) m.width = width;
}

void TestBox::EmitItems(NodeList& items) { items.Append(new TestItem(this)); }

void TestBox::Paint(int x, int y) {
  OutputDevice* device = CurrentOutputDevice();
  if (device && !label.empty()) device->DrawText(x, y, label.data(), static_cast<int>(label.size()));
}

void TestBox::PaintSelection(PaintSpan* span) {
  // The note reads like "sel 5 20 14 11 -1", where the final -1 stands for a span without a range.
  notes.push_back("sel " + std::to_string(span->left) + " " + std::to_string(span->top) + " " +
                  std::to_string(span->height) + " " + std::to_string(span->baseline) + " " +
                  std::to_string(span->range ? span->range->Start() : -1));
}

int TestBox::Notify(int x, int y, int kind, intptr_t argument) {
  notes.push_back(std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(kind) + " " +
                  std::to_string(argument));
  return 0;
}

int32_t TestItem::PositionAt(int x, int y) {
  (void)y;
  // With charWidth 8 and Length() 5, x 20 gives StartPos() + 2, x 100 is held at StartPos() + 5
  // and a negative x at StartPos().
  const TestMeasures& m = static_cast<TestBox*>(Box())->m;
  if (m.charWidth <= 0) return StartPos();
  return StartPos() + std::clamp<int32_t>(x / m.charWidth, 0, Length());
}

int TestItem::Notify(int x, int y, int lineAscent, int lineDescent, int kind, intptr_t argument) {
  auto* box = static_cast<TestBox*>(Box());
  box->Notify(x, y, kind, argument);
  box->notes.back() += " line " + std::to_string(lineAscent) + " " + std::to_string(lineDescent);
  return 0;
}

}  // namespace vm::test
