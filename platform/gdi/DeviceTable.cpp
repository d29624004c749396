// Handle table, stock objects and the text forms a recording DC logs.
#include "gdi/DeviceTable.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace vm::gdi {

namespace {

// The maps own their entries through pointers, so a GdiObject or DeviceContext stays at its
// address while others are added, and only its own removal ends a pointer to it.
struct Table {
  std::map<intptr_t, std::unique_ptr<GdiObject>> objects;
  std::map<intptr_t, std::unique_ptr<DeviceContext>> dcs;
  std::map<int, HGDIOBJ> stock;
  // Shared by DCs and objects, so no number is ever both. It starts above 0, which leaves 0 free
  // to mean failure or none.
  intptr_t next = 0x20000;
};

// Never destroyed with the statics: an engine's unload, which runs from the exit list, still
// deletes its fonts here. The layer's own unload empties it.
Table& TheTable() {
  static Table* table = new Table;
  return *table;
}

// Black needs no colour set, as 0 is the default. An unknown number gives null, which StockObject
// turns into handle 0.
std::unique_ptr<GdiObject> MakeStock(int which) {
  auto object = std::make_unique<GdiObject>();
  object->stock = true;
  switch (which) {
    case kWhiteBrush: object->kind = ObjectKind::kBrush; object->color = 0xFFFFFF; break;
    case kBlackBrush: object->kind = ObjectKind::kBrush; break;
    case kNullBrush: object->kind = ObjectKind::kBrush; object->null = true; break;
    case kBlackPen: object->kind = ObjectKind::kPen; break;
    case kWhitePen: object->kind = ObjectKind::kPen; object->color = 0xFFFFFF; break;
    case kNullPen: object->kind = ObjectKind::kPen; object->null = true; break;
    // Only described here. FontOf opens the source on first use, since fontTried is still false.
    case kSystemFont:
      object->kind = ObjectKind::kFont;
      object->logFont.lfHeight = -13;
      std::strcpy(object->logFont.lfFaceName, "sans-serif");
      break;
    case kStockBitmap: object->kind = ObjectKind::kBitmap; break;
    default: return nullptr;
  }
  return object;
}

}  // namespace

// Does not check the kind, so callers that need a pen or a brush must. The pointer is borrowed and
// ends with RemoveObject or DropAllHandles.
GdiObject* FindObject(HGDIOBJ handle) {
  auto& objects = TheTable().objects;
  auto found = objects.find(handle);
  return found == objects.end() ? nullptr : found->second.get();
}

DeviceContext* FindDc(HDC handle) {
  auto& dcs = TheTable().dcs;
  auto found = dcs.find(handle);
  return found == dcs.end() ? nullptr : found->second.get();
}

// Takes ownership. The first handle is 0x20000 and the next, for a DC or an object, 0x20001.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
  HGDIOBJ handle = TheTable().next++;
  TheTable().objects[handle] = std::move(object);
  return handle;
}

HDC AddDc(std::unique_ptr<DeviceContext> dc) {
  HDC handle = TheTable().next++;
  TheTable().dcs[handle] = std::move(dc);
  return handle;
}

// The stock cache has to go with the objects, or StockObject would answer handles of destroyed
// ones. The counter is not reset, so handles from before stay dead.
void DropAllHandles() {
  Table& table = TheTable();
  table.dcs.clear();
  table.objects.clear();
  table.stock.clear();
}

// Erases without asking: the stock and selection checks are DeleteObject's. An unknown handle does
// nothing.
void RemoveObject(HGDIOBJ handle) { TheTable().objects.erase(handle); }
void RemoveDc(HDC handle) { TheTable().dcs.erase(handle); }

// Makes each stock object on its first request and answers the same handle afterwards. An unknown
// number answers 0 and is not cached.
HGDIOBJ StockObject(int which) {
  auto& stock = TheTable().stock;
  auto found = stock.find(which);
  if (found != stock.end()) return found->second;
  auto object = MakeStock(which);
  if (!object) return 0;
  HGDIOBJ handle = AddObject(std::move(object));
  stock[which] = handle;
  return handle;
}

const FontSource* FontOf(GdiObject* font) {
  if (!font || font->kind != ObjectKind::kFont) return nullptr;
  if (!font->font && !font->fontTried) {
    // Set before the attempt, so a font that fails to open is tried once and answers null from
    // then on.
    font->fontTried = true;
    font->font = OpenFontSource(font->logFont);
  }
  return font->font.get();
}

// At most 16 DCs are looked at: a drawing DC behind 15 recorders is found, one behind 16 is not.
Surface* SurfaceOf(DeviceContext* dc) {
  // A chain of recording DCs ends at a drawing DC or nowhere; each link is a live handle or ends it.
  for (int depth = 0; dc && depth < 16; ++depth) {
    if (!dc->recording) {
      GdiObject* bitmap = FindObject(dc->bitmap);
      if (!bitmap || bitmap->kind != ObjectKind::kBitmap || bitmap->surface.width <= 0) return nullptr;
      Surface& surface = bitmap->surface;
      // The clip belongs to the DC but the surface to the bitmap, which several DCs may hold. Each
      // call overwrites the clip with that of the DC asked last, so a caller using two DCs must
      // clip against the first before asking for the second, as BitBlt does.
      surface.clipped = dc->clipped;
      surface.clipLeft = dc->clip.left;
      surface.clipTop = dc->clip.top;
      surface.clipRight = dc->clip.right;
      surface.clipBottom = dc->clip.bottom;
      return &surface;
    }
    dc = FindDc(dc->target);
  }
  return nullptr;
}

// 0 has two meanings, a DC that does not record and a recorder without a target. Callers that go
// on to draw therefore test `recording` as well.
HDC Record(DeviceContext* dc, const std::string& line) {
  if (!dc->recording) return 0;
  dc->log += line;
  dc->log += '\n';
  return dc->target;
}

// Red is the lowest byte of a COLORREF, so 0x0000FF gives "#ff0000". Bits above the 24 of the
// colour are ignored, and the text with its terminator fills the 8 bytes exactly.
std::string DescribeColor(COLORREF color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return text;
}

std::string DescribeRop(Rop rop) {
  switch (rop) {
    case Rop::kPatCopy: return "PATCOPY";
    case Rop::kDstInvert: return "DSTINVERT";
    case Rop::kWhiteness: return "WHITENESS";
    case Rop::kBlackness: return "BLACKNESS";
    case Rop::kSrcCopy: return "SRCCOPY";
    case Rop::kSrcPaint: return "SRCPAINT";
    case Rop::kSrcAnd: return "SRCAND";
    case Rop::kSrcInvert: return "SRCINVERT";
  }
  return "?";
}

// Keeps any text on one log line and readable back: a line feed becomes \x0A. Quotes and
// backslashes are escaped too, so a bare quote always ends the text and a backslash always starts
// an escape.
std::string QuoteBytes(const char* bytes, int count) {
  std::string text = "\"";
  for (int i = 0; i < count; ++i) {
    // Without the unsigned cast a byte such as 0xE9 could be negative and print as more than two
    // digits.
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text + "\"";
}

// The words are part of the log's format: a red pen two wide that keeps inside its frame reads
// "pen #ff0000 2 inside".
std::string DescribeObject(const GdiObject& object) {
  switch (object.kind) {
    case ObjectKind::kPen:
      return object.null ? "pen null"
                         : "pen " + DescribeColor(object.color) + " " + std::to_string(object.width) +
                               (object.insideFrame ? " inside" : "");
    case ObjectKind::kBrush:
      return object.null ? "brush null" : "brush " + DescribeColor(object.color);
    case ObjectKind::kFont: {
      const LOGFONT& font = object.logFont;
      // The length is bounded by the array, so a face name without a terminator is not read past
      // its end.
      return "font " + QuoteBytes(font.lfFaceName, static_cast<int>(strnlen(font.lfFaceName, kLfFaceSize))) + " " +
             std::to_string(font.lfHeight) + " " + std::to_string(font.lfWeight) + (font.lfItalic ? " italic" : "") +
             " cp" + std::to_string(font.codePage);
    }
    case ObjectKind::kPalette:
      return "palette " + std::to_string(object.palette.size());
    case ObjectKind::kMetafile:
      return "metafile " + std::to_string(object.records.size());
    case ObjectKind::kRegion:
      return "region " + std::to_string(object.rect.left) + " " + std::to_string(object.rect.top) + " " +
             std::to_string(object.rect.right) + " " + std::to_string(object.rect.bottom);
    case ObjectKind::kBitmap:
      return "bitmap " + std::to_string(object.surface.width) + " " + std::to_string(object.surface.height);
  }
  return "?";
}

}  // namespace vm::gdi
