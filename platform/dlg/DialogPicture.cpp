// Drawing a dialog: a plain classic look, the same on every machine with the fixed-metric font.
#include "dlg/DialogPicture.h"

#include <algorithm>
#include <vector>

#include "dlg/DialogFont.h"

namespace vm::dlg {
namespace {

using gdi::COLORREF;
using gdi::HDC;
using gdi::RGB;

const COLORREF kFace = RGB(212, 208, 200);
const COLORREF kShadow = RGB(128, 128, 128);
const COLORREF kDark = RGB(64, 64, 64);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kCaption = RGB(10, 36, 106);
const COLORREF kGrayText = RGB(128, 128, 128);
constexpr int kBorder = 3;
constexpr int kCheckSize = 13;
constexpr int kScrollWidth = 16;

// Draws on a device context that it borrows and never deletes. The font must be selected into the
// context before a Painter is made, since the constructor measures the line height then and does
// not look again.
class Painter {
 public:
  explicit Painter(HDC dc) : dc_(dc) {
    gdi::TEXTMETRIC metrics;
    gdi::GetTextMetrics(dc, &metrics);
    // At least 1, because the list box divides by the line height.
    lineHeight_ = std::max(metrics.tmHeight, 1);
  }
  int LineHeight() const { return lineHeight_; }

  void Fill(int left, int top, int right, int bottom, COLORREF color) {
    // Right and bottom are exclusive, so an empty or reversed rectangle covers no pixel. Controls
    // too small for their inner parts rely on this test.
    if (right <= left || bottom <= top) return;
    gdi::HBRUSH brush = gdi::CreateSolidBrush(color);
    gdi::RECT rect{left, top, right, bottom};
    gdi::FillRect(dc_, &rect, brush);
    gdi::DeleteObject(brush);
  }
  // A one-pixel outline inside the rectangle.
  void Frame(int left, int top, int right, int bottom, COLORREF color) {
    Fill(left, top, right, top + 1, color);
    Fill(left, bottom - 1, right, bottom, color);
    Fill(left, top, left + 1, bottom, color);
    Fill(right - 1, top, right, bottom, color);
  }
  // The order matters: the face goes first and the edges over it. White comes after the shadow, so
  // it takes the top-right and bottom-left corners, and the dark ring lies one pixel further in.
  // Contents therefore start at least two pixels from the edge.
  void Sunken(int left, int top, int right, int bottom, COLORREF inside) {
    Fill(left, top, right, bottom, inside);
    Fill(left, top, right, top + 1, kShadow);
    Fill(left, top, left + 1, bottom, kShadow);
    Fill(left, bottom - 1, right, bottom, kWhite);
    Fill(right - 1, top, right, bottom, kWhite);
    Frame(left + 1, top + 1, right - 1, bottom - 1, kDark);
  }
  // The text up to what fits the width, drawn at the top-left corner.
  void Text(int x, int y, const std::string& text, int maxWidth, COLORREF color) {
    const int count = Fitting(text, maxWidth);
    if (count <= 0) return;
    gdi::SetTextColor(dc_, color);
    gdi::TextOut(dc_, x, y, text.data(), count);
  }
  int Width(const std::string& text) {
    gdi::SIZE size;
    return gdi::GetTextExtentPoint32(dc_, text.data(), static_cast<int>(text.size()), &size) ? size.cx : 0;
  }

 private:
  // Drops characters from the end until the rest fits and measures again each time, since widths
  // differ by character. A failed measurement counts as too wide, so the result can be 0, for
  // which Text draws nothing.
  int Fitting(const std::string& text, int maxWidth) {
    int count = static_cast<int>(text.size());
    while (count > 0) {
      gdi::SIZE size;
      if (gdi::GetTextExtentPoint32(dc_, text.data(), count, &size) && size.cx <= maxWidth) break;
      --count;
    }
    return count;
  }

  HDC dc_;
  int lineHeight_ = 1;
};

// A mnemonic's "&" is not drawn.
std::string Visible(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skips the mark and takes the next character as it is: "&Open" shows as "Open" and "A&&B" as
    // "A&B". An "&" at the very end has nothing to mark and is drawn.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

std::vector<std::string> Lines(const std::string& text) {
  // Starts with one line, so `back()` is valid from the first character and an empty text gives
  // one empty line.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    // The CR of a CR LF pair is passed over and its LF makes the break, so "a\r\nb" gives two
    // lines and not three. A CR on its own breaks the line too.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r') {
      lines.emplace_back();
      continue;
    }
    lines.back() += text[i];
  }
  return lines;
}

// `ox` and `oy` are where the dialog's inner area starts in the image, as control places count
// from there. Each kind draws over what is already in the image, so a control later in the
// template covers an earlier one.
void DrawControl(Painter& paint, const ControlState& control, int ox, int oy) {
  const ControlTemplate& at = control.layout;
  const int left = ox + at.x, top = oy + at.y, right = left + at.width, bottom = top + at.height;
  const int line = paint.LineHeight();
  const COLORREF ink = control.enabled ? kBlack : kGrayText;
  switch (at.kind) {
    case ControlKind::StaticText:
      paint.Text(left, top, Visible(control.text), at.width, ink);
      break;
    case ControlKind::GroupBox: {
      // The frame starts half a line down so that the title sits across its top edge. The white
      // frame, one pixel to the right and below, gives the line its etched look.
      paint.Frame(left, top + line / 2, right, bottom, kShadow);
      paint.Frame(left + 1, top + line / 2 + 1, right + 1, bottom + 1, kWhite);
      const std::string text = Visible(control.text);
      if (!text.empty()) {
        // Wipes the frame behind the title, with two pixels to spare on both sides; it has to come
        // after the frames and before the text.
        paint.Fill(left + 6, top, left + 10 + paint.Width(text), top + line, kFace);
        paint.Text(left + 8, top, text, at.width - 16, ink);
      }
      break;
    }
    case ControlKind::PushButton: {
      paint.Fill(left, top, right, bottom, kFace);
      paint.Frame(left, top, right, bottom, kBlack);
      if (at.isDefault) paint.Frame(left + 1, top + 1, right - 1, bottom - 1, kBlack);
      const std::string text = Visible(control.text);
      // Limited to the room inside the button, so a long text starts two pixels from the left edge
      // instead of outside it. On a button 75 wide, a text of 30 starts at (75 - 30) / 2 = 22.
      const int width = std::min(paint.Width(text), at.width - 4);
      paint.Text(left + (at.width - width) / 2, top + (at.height - line) / 2, text, at.width - 4, ink);
      break;
    }
    case ControlKind::CheckBox: {
      const int boxTop = top + (at.height - kCheckSize) / 2;
      paint.Sunken(left, boxTop, left + kCheckSize, boxTop + kCheckSize,
                   control.enabled ? kWhite : kFace);
      if (control.checked) {
        // Two diagonals of seven pixels make a cross, with `i` running from 3 to 9; they meet in
        // the middle of the box at 6.
        for (int i = 3; i < kCheckSize - 3; ++i) {
          paint.Fill(left + i, boxTop + i, left + i + 1, boxTop + i + 1, ink);
          paint.Fill(left + kCheckSize - 1 - i, boxTop + i, left + kCheckSize - i, boxTop + i + 1, ink);
        }
      }
      paint.Text(left + kCheckSize + 4, top + (at.height - line) / 2, Visible(control.text),
                 at.width - kCheckSize - 4, ink);
      break;
    }
    case ControlKind::Edit: {
      const bool editable = control.enabled && !control.readOnly;
      paint.Sunken(left, top, right, bottom, editable ? kWhite : kFace);
      // Leaves room for the scroll bar strip and the border, so that long lines stop before the
      // strip.
      const int textRight = at.vScroll ? right - kScrollWidth - 2 : right - 3;
      if (at.vScroll) paint.Fill(right - kScrollWidth - 2, top + 2, right - 2, bottom - 2, kFace);
      if (!at.multiLine) {
        paint.Text(left + 3, top + (at.height - line) / 2, control.text, textRight - left - 3, ink);
        break;
      }
      int y = top + 3;
      for (const std::string& text : Lines(control.text)) {
        // Only whole lines are drawn. In an edit 40 high with lines of 13, they would start at 3,
        // 16 and 29; the third would end at 42, beyond 38, so two are shown.
        if (y + line > bottom - 2) break;
        paint.Text(left + 3, y, text, textRight - left - 3, ink);
        y += line;
      }
      break;
    }
    case ControlKind::ListBox: {
      paint.Sunken(left, top, right, bottom, kWhite);
      // Whole rows between the two-pixel borders: a list 60 high with rows of 13 shows 56 / 13 =
      // 4. Drawing starts at row 0, so later rows are not in the picture.
      const int rowsFit = std::max((at.height - 4) / line, 0);
      const bool scrolls = at.vScroll && static_cast<int>(control.rows.size()) > rowsFit;
      const int rowRight = scrolls ? right - kScrollWidth - 2 : right - 2;
      if (scrolls) paint.Fill(rowRight, top + 2, right - 2, bottom - 2, kFace);
      for (int row = 0; row < rowsFit && row < static_cast<int>(control.rows.size()); ++row) {
        const int y = top + 2 + row * line;
        // A multiple-selection list is marked from `selections`, because its `selection` is just
        // the row clicked last and may have been cleared.
        const bool selected = control.layout.multiSelect
                                  ? std::find(control.selections.begin(), control.selections.end(), row) !=
                                        control.selections.end()
                                  : row == control.selection;
        if (selected) paint.Fill(left + 2, y, rowRight, y + line, kCaption);
        paint.Text(left + 4, y, control.rows[static_cast<size_t>(row)], rowRight - left - 6,
                   selected ? kWhite : ink);
      }
      break;
    }
    case ControlKind::ComboBox: {
      // Only the closed box is drawn, one line of text plus 6 pixels high, whatever height the
      // template gives the control.
      paint.Sunken(left, top, right, top + line + 6, control.enabled ? kWhite : kFace);
      paint.Fill(right - kScrollWidth - 2, top + 2, right - 2, top + line + 4, kFace);
      paint.Frame(right - kScrollWidth - 2, top + 2, right - 2, top + line + 4, kShadow);
      const int arrowX = right - kScrollWidth / 2 - 2, arrowY = top + line / 2 + 1;
      // An arrow pointing down, built from rows of 7, 5, 3 and 1 pixels around `arrowX`.
      for (int i = 0; i < 4; ++i) paint.Fill(arrowX - 3 + i, arrowY + i, arrowX + 4 - i, arrowY + i + 1, ink);
      if (control.selection >= 0 && control.selection < static_cast<int>(control.rows.size()))
        paint.Text(left + 3, top + 3, control.rows[static_cast<size_t>(control.selection)],
                   at.width - kScrollWidth - 8, ink);
      break;
    }
  }
}

}  // namespace

gdi::HBITMAP DrawDialog(const DialogModel& model) {
  const DialogTemplate& dialog = model.Template();
  HDC dc = gdi::CreateCompatibleDC(0);
  gdi::HFONT font = CreateDialogFont();
  // Selected before the first Painter is made, so that the line height and text widths are those
  // of the dialog font. Without a font the context keeps its own.
  gdi::HGDIOBJ oldFont = font ? gdi::SelectObject(dc, font) : 0;
  gdi::SetBkMode(dc, gdi::kTransparent);
  // Needed before there is a bitmap: the caption bar's height depends on the line height, and the
  // bitmap's size depends on the bar. With lines of 13 the bar takes 19 pixels, and a dialog 100
  // high needs 100 + 19 + 6 = 125.
  Painter measure(dc);
  const int captionHeight = measure.LineHeight() + 6;
  const int width = dialog.width + 2 * kBorder;
  const int height = dialog.height + captionHeight + 2 * kBorder;
  gdi::HBITMAP bitmap = gdi::CreateCompatibleBitmap(dc, width, height);
  gdi::HGDIOBJ oldBitmap = gdi::SelectObject(dc, bitmap);
  Painter paint(dc);
  paint.Fill(0, 0, width, height, kFace);
  paint.Frame(0, 0, width, height, kDark);
  paint.Frame(1, 1, width - 1, height - 1, kWhite);
  paint.Fill(kBorder, kBorder, width - kBorder, kBorder + captionHeight - 1, kCaption);
  paint.Text(kBorder + 4, kBorder + 2, model.Caption(), width - 2 * kBorder - 8, kWhite);
  const int ox = kBorder, oy = kBorder + captionHeight;
  for (const ControlState& control : model.Controls())
    if (control.visible) DrawControl(paint, control, ox, oy);
  // Takes the bitmap out of the context before the context is deleted, since it passes to the
  // caller. The font is likewise swapped out before it is deleted, as GDI does not delete an
  // object still in use.
  gdi::SelectObject(dc, oldBitmap);
  if (font) {
    gdi::SelectObject(dc, oldFont);
    gdi::DeleteObject(font);
  }
  gdi::DeleteDC(dc);
  return bitmap;
}

bool SaveDialogPicture(const DialogModel& model, const std::string& path) {
  gdi::HBITMAP bitmap = DrawDialog(model);
  const bool saved = bitmap && gdi::WritePng(bitmap, path);
  // The bitmap is released whether or not the file was written.
  if (bitmap) gdi::DeleteObject(bitmap);
  return saved;
}

}  // namespace vm::dlg
