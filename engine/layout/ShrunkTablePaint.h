// A table shrunk to paper: its lengths between laid out and shown, and the device's scale and
// clip for the length of one paint.
#pragma once

namespace vm {

class OutputDevice;

// A laid-out length as shown at num / den (rounded up), and a shown length as laid out (rounded
// down); the length itself when num equals den.
int ShownLength(int laid, int num, int den);
int LaidLength(int shown, int num, int den);

// From (x, top) on, until it goes: drawing shrunk by num / den about that corner where they
// differ, and clipped at `keptWidth` laid-out units from x (over `height`) when the columns shown
// end before the table's `width`.
class ShrunkTablePaint {
 public:
  ShrunkTablePaint(int x, int top, int height, int num, int den, int keptWidth, int width);
  ~ShrunkTablePaint();
  ShrunkTablePaint(const ShrunkTablePaint&) = delete;
  ShrunkTablePaint& operator=(const ShrunkTablePaint&) = delete;

  // The device draws shrunk: a cell's laid-out place says nothing of where it lands.
  bool Scaled() const { return scaled_; }
  // Columns are left off: the table owes the reader a word on them.
  bool Clipped() const { return clipped_; }

 private:
  OutputDevice* device_;
  bool scaled_ = false;
  bool clipped_ = false;
};

}  // namespace vm
