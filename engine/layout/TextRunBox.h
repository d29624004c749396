// A run of document text between two text marks, in one format. It holds positions only: its
// characters stay in the document's paged text store and are read when copied or laid out.
#pragma once

#include "layout/LayoutBox.h"

namespace vm {

class TextRunBox : public LayoutBox {
 public:
  // Bit 31 of the end word: the run lies inside a link source. Text positions are 24-bit, so
  // the bit never meets a position.
  static constexpr uint32_t kLinkBit = 0x80000000u;
  // Bit 30: the run flows as prose although its text was kept verbatim (a note called from a
  // listing): its kept blanks and line ends are blanks a line may break at.
  static constexpr uint32_t kFlowBit = 0x40000000u;

  TextRunBox(int32_t start, int32_t end, CharFormat* format, bool link, bool flow = false)
      : LayoutBox(start, format),
        endWord_(static_cast<uint32_t>(end) | (link ? kLinkBit : 0) | (flow ? kFlowBit : 0)) {}

  int32_t TextLength() override { return End() - Position(); }
  // One WordItem per word and one AnchorMarkItem per anchor of the document's location index
  // that starts inside the run, meeting the anchors from the index's current entry on.
  void EmitItems(NodeList& items) override;
  int Ascent() override;
  int Descent() override;
  // The overlap of [from, to) with the run.
  int32_t TextLengthIn(int32_t from, int32_t to) override;
  // That overlap from the document's text, preserved spaces as blanks.
  void CopyText(int32_t from, int32_t to, char* out) override;
  int CursorShape() override { return IsLink() ? 1 : 0; }
  int DragFeedbackValid(MouseTrack&) override { return 0; }
  int DragEnded(MouseTrack&) override { return 0; }

  int32_t End() const { return static_cast<int32_t>(endWord_ & ~(kLinkBit | kFlowBit)); }
  bool IsLink() const { return (endWord_ & kLinkBit) != 0; }
  bool Flows() const { return (endWord_ & kFlowBit) != 0; }

 private:
  uint32_t endWord_;
};

}  // namespace vm
