// GIF pictures through giflib, frame by frame: the frames before the one asked for are composed
// on the logical screen with their disposal methods; the frames after it are never read. An
// animation asks for its frames one after another, so where a file's decode stopped is kept (a
// few files, within a share of the memory limit): the next frame of the same bytes goes on from
// there instead of composing every earlier frame again.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>

#include "imaging/RasterImage.h"

namespace vm::imaging {

namespace {

constexpr int kMaxFrames = 100000;

struct MemFile {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

int ReadMem(GifFileType* gif, GifByteType* buffer, int size) {
  auto* file = static_cast<MemFile*>(gif->UserData);
  if (size <= 0 || file->pos >= file->bytes.size()) return 0;
  const size_t count = std::min(static_cast<size_t>(size), file->bytes.size() - file->pos);
  std::memcpy(buffer, file->bytes.data() + file->pos, count);
  file->pos += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

// The logical screen: 0x00RRGGBB words and a transparency byte each.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  PixelBytes clear;
};

enum class Record { kImage, kEnd, kBad };

// Reads the records up to the next image's descriptor, with its graphic control (disposal,
// transparent index).
Record NextImage(GifFileType* gif, int& disposal, int& transparentIndex) {
  disposal = 0;
  transparentIndex = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return Record::kBad;
    if (type == TERMINATE_RECORD_TYPE) return Record::kEnd;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return Record::kBad;
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        disposal = (block[1] >> 2) & 7;
        transparentIndex = (block[1] & 1) ? block[4] : -1;
      }
      while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Record::kBad;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return Record::kBad;
    return DGifGetImageDesc(gif) == GIF_ERROR ? Record::kBad : Record::kImage;
  }
}

bool SkipPixels(GifFileType* gif) {
  int size = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &size, &block) == GIF_ERROR) return false;
  while (block)
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

// Draws the current image on the canvas; false when its rows cannot be read.
bool DrawFrame(GifFileType* gif, Canvas& canvas, int transparentIndex) {
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > kMaxSide || desc.Height > kMaxSide) return false;
  std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
  auto drawRow = [&](int row) {
    const int y = desc.Top + row;
    if (y < 0 || y >= canvas.height) return;
    for (int i = 0; i < desc.Width; ++i) {
      const int x = desc.Left + i;
      const int index = line[static_cast<size_t>(i)];
      if (x < 0 || x >= canvas.width || index == transparentIndex) continue;
      uint32_t color = 0;
      if (map && index < map->ColorCount) {
        const GifColorType& c = map->Colors[index];
        color = static_cast<uint32_t>(c.Red) << 16 | c.Green << 8 | c.Blue;
      }
      const size_t at = static_cast<size_t>(y) * canvas.width + x;
      canvas.pixels[at] = color;
      canvas.clear[at] = 0;
    }
  };
  if (desc.Interlace) {
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int row = kStart[pass]; row < desc.Height; row += kStep[pass]) {
        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return false;
        drawRow(row);
      }
  } else {
    for (int row = 0; row < desc.Height; ++row) {
      if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return false;
      drawRow(row);
    }
  }
  return true;
}

GifPtr Open(MemFile& file) {
  int error = 0;
  GifFileType* gif = DGifOpen(&file, ReadMem, &error);
  return GifPtr(gif);
}

// What a frame's decode holds at once a pixel of the screen: the screen (a word and a
// transparency byte), its copy for "restore to previous", and the picture made of it with its
// transparency; beside two copies of the file (the session's and the caller's).
bool CanvasFits(const Canvas& canvas, size_t fileBytes) {
  return FitsMemory(canvas.width, canvas.height, 40 + 40 + 24 + kTransparencyBits, 2 * fileBytes);
}

// A file's decode where it stopped: the reader just past the frame shown, and the screen with
// that frame drawn and its disposal not yet applied.
struct Session {
  std::vector<uint8_t> bytes;  // the file's; the reader reads them
  MemFile file;
  GifPtr gif;
  Canvas canvas;
  Canvas beforeShown;  // the screen before the frame shown, when its disposal restores it
  int shown = -1;
  int disposal = 0;  // the frame shown's
  GifImageDesc place{};  // the frame shown's rectangle

  size_t Footprint() const {
    return bytes.size() + (canvas.pixels.size() + beforeShown.pixels.size()) * 5;
  }
};

std::unique_ptr<Session> NewSession(std::span<const uint8_t> bytes) {
  auto session = std::make_unique<Session>();
  session->bytes.assign(bytes.begin(), bytes.end());
  session->file.bytes = session->bytes;
  session->gif = Open(session->file);
  if (!session->gif) return nullptr;
  Canvas& canvas = session->canvas;
  canvas.width = session->gif->SWidth;
  canvas.height = session->gif->SHeight;
  if (!CanvasFits(canvas, bytes.size())) return nullptr;
  const size_t count = static_cast<size_t>(canvas.width) * canvas.height;
  canvas.pixels.assign(count, 0xFFFFFF);
  canvas.clear.assign(count, 1);
  return session;
}

// Leaves the frame shown as its disposal says and draws the next one; false when there is none
// or the file is bad.
bool ShowNextFrame(Session& s) {
  Canvas& canvas = s.canvas;
  if (s.disposal == 2) {
    const GifImageDesc& desc = s.place;
    for (int y = std::max(desc.Top, 0); y < std::min(desc.Top + desc.Height, canvas.height); ++y)
      for (int x = std::max(desc.Left, 0); x < std::min(desc.Left + desc.Width, canvas.width); ++x) {
        const size_t at = static_cast<size_t>(y) * canvas.width + x;
        canvas.pixels[at] = 0xFFFFFF;
        canvas.clear[at] = 1;
      }
  } else if (s.disposal == 3) {
    canvas = std::move(s.beforeShown);
  }
  s.beforeShown = {};
  int transparentIndex = -1;
  if (s.shown + 1 >= kMaxFrames || NextImage(s.gif.get(), s.disposal, transparentIndex) != Record::kImage)
    return false;
  s.place = s.gif->Image;
  if (s.disposal == 3) s.beforeShown = canvas;
  if (!DrawFrame(s.gif.get(), canvas, transparentIndex)) return false;
  ++s.shown;
  return true;
}

std::unique_ptr<RasterImage> ImageOf(const Canvas& canvas) {
  auto image = NewImage(canvas.width, canvas.height, 24);
  if (!image) return nullptr;
  bool any = false;
  for (int y = 0; y < canvas.height; ++y) {
    uint8_t* row = image->Row(y);
    for (int x = 0; x < canvas.width; ++x) {
      const size_t at = static_cast<size_t>(y) * canvas.width + x;
      const uint32_t p = canvas.pixels[at];
      row[3 * x] = static_cast<uint8_t>(p);
      row[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(p >> 16);
      any = any || canvas.clear[at];
    }
  }
  if (any) image->Transparent() = canvas.clear;
  return image;
}

// The sessions kept, most recently used first. A session is taken out while it decodes, so
// two threads never share one.
class Sessions {
 public:
  std::unique_ptr<Session> Take(std::span<const uint8_t> bytes, int frame) {
    std::lock_guard lock(mutex_);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      Session& s = **it;
      if (s.shown <= frame && s.bytes.size() == bytes.size() &&
          std::memcmp(s.bytes.data(), bytes.data(), bytes.size()) == 0) {
        std::unique_ptr<Session> taken = std::move(*it);
        kept_.erase(it);
        return taken;
      }
    }
    return nullptr;
  }

  void Keep(std::unique_ptr<Session> session) {
    const size_t budget = MemoryLimit() / 8;
    if (session->Footprint() > budget) return;
    std::lock_guard lock(mutex_);
    kept_.push_front(std::move(session));
    size_t total = 0, count = 0;
    for (auto it = kept_.begin(); it != kept_.end();) {
      total += (*it)->Footprint();
      if (++count > kMaxKept || total > budget)
        it = kept_.erase(it);
      else
        ++it;
    }
  }

 private:
  static constexpr size_t kMaxKept = 4;
  std::mutex mutex_;
  std::list<std::unique_ptr<Session>> kept_;
};

Sessions& KeptSessions() {
  static Sessions sessions;
  return sessions;
}

}  // namespace

std::unique_ptr<RasterImage> DecodeGif(std::span<const uint8_t> bytes, int frame) {
  if (frame < 0 || frame >= kMaxFrames) return nullptr;
  std::unique_ptr<Session> session = KeptSessions().Take(bytes, frame);
  // The memory limit may have fallen since.
  if (session && !CanvasFits(session->canvas, bytes.size())) session.reset();
  if (!session) session = NewSession(bytes);
  if (!session) return nullptr;
  while (session->shown < frame)
    if (!ShowNextFrame(*session)) return nullptr;
  auto image = ImageOf(session->canvas);
  if (image) KeptSessions().Keep(std::move(session));
  return image;
}

int CountGifFrames(std::span<const uint8_t> bytes) {
  MemFile file{bytes};
  GifPtr gif = Open(file);
  if (!gif) return 0;
  int frames = 0;
  int disposal = 0, transparentIndex = -1;
  while (frames < kMaxFrames && NextImage(gif.get(), disposal, transparentIndex) == Record::kImage) {
    ++frames;
    // A file cut short still shows the frames read before the cut.
    if (!SkipPixels(gif.get())) return frames - 1;
  }
  return frames;
}

}  // namespace vm::imaging
