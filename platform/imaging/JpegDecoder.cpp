// JPEG pictures through libjpeg: greyscale stays 8 bits with a grey table, colour becomes 24-bit.
// libjpeg reports errors by longjmp: nothing with a destructor lives between setjmp and the calls.
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "imaging/RasterImage.h"

namespace vm::imaging {

namespace {

// Progressive files may hold any number of scans; a picture needs far fewer.
constexpr int kMaxScans = 1000;

struct ErrorTrap {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

[[noreturn]] void Fail(j_common_ptr info) { longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1); }
// A file cut short, at its end or by a marker inside its coded data, is refused rather than
// shown with grey rows; other warnings pass.
void Warn(j_common_ptr info, int level) {
  if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER)) Fail(info);
}
void NoMessage(j_common_ptr) {}

void LimitScans(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (info->is_decompressor && decompress->input_scan_number > kMaxScans) Fail(info);
}

std::vector<Rgb> Greys() {
  std::vector<Rgb> colors(256);
  for (int i = 0; i < 256; ++i) colors[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
  return colors;
}

// Decodes into `out`; false on any error. Only plain values live across the setjmp.
bool Decode(std::span<const uint8_t> bytes, std::unique_ptr<RasterImage>& out) {
  jpeg_decompress_struct info;
  ErrorTrap trap;
  jpeg_progress_mgr progress;
  info.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = Fail;
  trap.manager.emit_message = Warn;
  trap.manager.output_message = NoMessage;
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  info.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(MemoryLimit(), LONG_MAX));
  progress.progress_monitor = LimitScans;
  info.progress = &progress;
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) Fail(reinterpret_cast<j_common_ptr>(&info));
  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
  info.out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  // A file of several scans (progressive, or one component a scan) keeps every coefficient of
  // the picture, two bytes each, until its last scan. The picture's rows are made as the file
  // is read (RasterImage.h), so a file cut short costs what it holds.
  size_t coefficients = 0;
  if (info.progressive_mode || info.comps_in_scan < info.num_components)
    for (int c = 0; c < info.num_components; ++c)
      coefficients += size_t{128} * info.comp_info[c].width_in_blocks * info.comp_info[c].height_in_blocks;
  if (!FitsMemory(info.image_width, info.image_height, grey ? 8 : 24, bytes.size() + coefficients))
    Fail(reinterpret_cast<j_common_ptr>(&info));
  info.mem->max_memory_to_use = static_cast<long>(std::min<uint64_t>(
      {MemoryLimit(), static_cast<uint64_t>(gdi::kPictureBudgetBytes), static_cast<uint64_t>(LONG_MAX)}));
  out = NewImage(info.image_width, info.image_height, grey ? 8 : 24, grey ? Greys() : std::vector<Rgb>{});
  if (!out) Fail(reinterpret_cast<j_common_ptr>(&info));
  jpeg_start_decompress(&info);
  if (info.output_width != static_cast<JDIMENSION>(out->Width()) || info.output_components != (grey ? 1 : 3))
    Fail(reinterpret_cast<j_common_ptr>(&info));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out->Row(static_cast<int32_t>(info.output_scanline));
    if (jpeg_read_scanlines(&info, &row, 1) != 1) Fail(reinterpret_cast<j_common_ptr>(&info));
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::unique_ptr<RasterImage> DecodeJpeg(std::span<const uint8_t> bytes) {
  std::unique_ptr<RasterImage> image;
  if (!Decode(bytes, image)) return nullptr;
  return image;
}

}  // namespace vm::imaging
