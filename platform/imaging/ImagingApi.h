// The fifteen functions of the raster-imaging library as the engine binds them by name, and the
// library's own extras. Image handles are 32-bit; a negative one is an error or no image.
// Formats are sniffed from the content: TIFF (CCITT G3/G4 included, multi-page), JPEG, PNG, GIF
// (frames), BMP, PNM, CALS type 1, and the TIFF preview of a DOS-binary EPS.
#pragma once

#include <cstdint>

extern "C" {

// Raster operations of IMGLOW_set_rop.
inline constexpr int32_t kImgSrcCopy = 0x00CC0020;
inline constexpr int32_t kImgSrcPaint = 0x00EE0086;
inline constexpr int32_t kImgSrcAnd = 0x008800C6;

// The first page of the file.
using ImgDecompressBitmap = int32_t (*)(const char* path);
// The page (from 0) of an open file, read from its start; the second argument is 0.
using ImgDecompressBitmapFd = int32_t (*)(int fd, int32_t unused, int32_t page);
// The packed DIB (info header, colour table, rows bottom first), kept with the image; width,
// height and the bits per pixel through the pointers (any may be null). Null for no image.
using ImgBitmapInfo = void* (*)(int32_t image, int32_t* width, int32_t* height, int32_t* bits);
// A device bitmap of the image for the DC (the caller deletes it).
using ImgDibToDdb = intptr_t (*)(int32_t image, intptr_t dc);
// A new logical palette of the image's colours, 0 for a true-colour image (the caller deletes it).
using ImgGetBitmapPalette = intptr_t (*)(int32_t image);
// The number of pages (frames) of a file; 0 when it cannot be read.
using ImgGetPages = int32_t (*)(const char* path);
using ImgDeleteBitmap = int32_t (*)(int32_t image);
// A new image scaled to the size.
using ImgResizeBitmap = int32_t (*)(int32_t image, int32_t width, int32_t height);
// The source rectangle of later drawings, in the image's pixels from its top; clipped to the
// image when drawn: a part outside counts as white under SRCPAINT and is left undrawn otherwise.
using ImgSetCropRect = int32_t (*)(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height);
// Draws the source rectangle stretched onto the destination with the image's raster operation.
using ImgDisplayBitmap = int32_t (*)(int32_t image, intptr_t dc, int32_t x, int32_t y, int32_t width,
                                     int32_t height);
using ImgPrintBitmap = ImgDisplayBitmap;
using ImgAutocolor = int32_t (*)(int32_t image);
using ImgSetRop = int32_t (*)(int32_t image, int32_t rop);
using ImgDiffusionColor = int32_t (*)(int32_t image);
using ImgOctreeColor = int32_t (*)(int32_t image);

int32_t IMG_decompress_bitmap(const char* path);
int32_t IMG_decompress_bitmap_fd(int fd, int32_t unused, int32_t page);
void* IMG_bitmap_info(int32_t image, int32_t* width, int32_t* height, int32_t* bits);
intptr_t IMG_dib_to_ddb(int32_t image, intptr_t dc);
intptr_t IMG_get_bitmap_palette(int32_t image);
int32_t IMGLOW_get_pages(const char* path);
int32_t IMG_delete_bitmap(int32_t image);
int32_t IMG_resize_bitmap(int32_t image, int32_t width, int32_t height);
int32_t IMG_set_croprect(int32_t image, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t IMG_display_bitmap(int32_t image, intptr_t dc, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t IMG_print_bitmap(int32_t image, intptr_t dc, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t IMGLOW_autocolor(int32_t image);
int32_t IMGLOW_set_rop(int32_t image, int32_t rop);
int32_t IMG_diffusion_color(int32_t image);
int32_t IMG_octree_color(int32_t image);

// Extras, outside the fifteen: the most bytes one decoded image, or one file read, may take
// (default 512 MiB); answers the previous limit. How many images are held now.
uint64_t IMGX_set_memory_limit(uint64_t bytes);
int32_t IMGX_image_count();
// The bytes of picture buffers made so far in this process (made, not necessarily written).
uint64_t IMGX_picture_bytes_made();
// Bound by the engine when present: 1 with the size a picture declared when the last decompress
// on this thread refused it as too large (sides, pixels or bytes), else 0.
using ImgxRefusedSize = int32_t (*)(int64_t* width, int64_t* height);
int32_t IMGX_refused_size(int64_t* width, int64_t* height);
}
