// vmtool picture [--notation NAME | --pubid TEXT] [--mask FILE] [--attr NAME=VALUE]...
//                [--width W] [--pressed] [--page N] [--ticks N] [--hotspots DOC] [--fixed-fonts]
//                [--png OUT] FILE
//
// Declares the file as an entity of a small document, in the notation named (by default its
// extension in capitals) with the data attributes given, asks the engine's graphics cache for it
// as a document does, and prints the format the notation table picks, the natural size, descent,
// bit count and palette size, and the page count of a file of several pages. --page shows that
// page of a raster picture; --ticks paints the picture and lets that many 50 ms animation ticks
// pass, then prints the page shown. With --png the placement is drawn (pressed when asked) on
// white into a PNG of its size.
//
// --hotspots DOC takes the picture as DOC's entity that names FILE and its hotspot elements name
// (DOC's notation and data attributes, in place of the options that declare one), and prints
// each hotspot of the picture, front first: its rectangle on the 2048 grid, zoom, outline shape
// and point count; with --png the outlines are drawn over the picture.
#include "PictureCommand.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ToolEngine.h"
#include "ToolSupport.h"
#include "api/Vellumat.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "gdi/Fonts.h"
#include "gdi/Gdi.h"
#include "gdi/PictureLimit.h"
#include "graphics/CachedGraphic.h"
#include "graphics/DeviceDc.h"
#include "graphics/DibGraphic.h"
#include "graphics/GraphicCache.h"
#include "graphics/NotationTable.h"
#include "graphics/PictureTooLarge.h"
#include "graphics/PlacedImage.h"
#include "graphics/RasterGraphic.h"
#include "graphics/RasterLibrary.h"
#include "layout/FormatKey.h"
#include "layout/GraphicRegion.h"
#include "layout/Hotspot.h"
#include "layout/RecordingDevice.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "sys/SaveTarget.h"
#include "sys/Timer.h"

namespace vmtool {

using namespace vm;

namespace {

struct PictureOptions {
  std::string notation;
  std::string publicId;
  std::string mask;
  std::vector<std::string> attrs;
  int width = 0;
  bool pressed = false;
  bool fixedFonts = false;
  int page = -1;
  int ticks = 0;
  std::string hotspots;
  std::string png;
  std::vector<const char*> files;
};

bool ReadPictureOptions(int argc, char** argv, PictureOptions& options) {
  const ToolOption table[] = {
      TextOption("--notation", options.notation),
      TextOption("--pubid", options.publicId),
      FileOption("--mask", "mask", options.mask),
      {"--attr", true,
       [&](const char* value) {
         const std::string text = value;
         const size_t equals = text.find('=');
         if (equals == 0 || equals == std::string::npos || text.find('"') != std::string::npos) return false;
         options.attrs.push_back(text);
         return true;
       }},
      {"--width", true, [&](const char* value) { return ReadNumber(value, 1, 8192, options.width); }},
      FlagOption("--pressed", options.pressed),
      {"--page", true, [&](const char* value) { return ReadNumber(value, 0, 65535, options.page); }},
      {"--ticks", true, [&](const char* value) { return ReadNumber(value, 0, 100000, options.ticks); }},
      TextOption("--hotspots", options.hotspots),
      FlagOption("--fixed-fonts", options.fixedFonts),
      TextOption("--png", options.png),
  };
  auto operand = [&](const char* arg) {
    if (OptionShaped(arg)) return false;
    options.files.push_back(arg);
    return true;
  };
  return ReadToolArguments(argc, argv, table, operand) && options.files.size() == 1 &&
         (options.notation.empty() || options.publicId.empty()) &&
         (options.hotspots.empty() || (options.notation.empty() && options.publicId.empty() &&
                                       options.mask.empty() && options.attrs.empty()));
}

// A device whose DC draws on a white bitmap of the given size.
class BitmapDevice : public RecordingDevice, public DcSource {
 public:
  BitmapDevice(int width, int height) : RecordingDevice(96, 96, width, height) {
    dc_ = gdi::CreateCompatibleDC(0);
    bitmap_ = gdi::CreateCompatibleBitmap(dc_, width, height);
    gdi::SelectObject(dc_, bitmap_);
    gdi::PatBlt(dc_, 0, 0, width, height, gdi::Rop::kWhiteness);
  }
  ~BitmapDevice() override {
    gdi::DeleteDC(dc_);
    gdi::DeleteObject(bitmap_);
  }
  gdi::HDC Dc() override { return dc_; }
  gdi::HBITMAP Bitmap() const { return bitmap_; }

 private:
  gdi::HDC dc_ = 0;
  gdi::HBITMAP bitmap_ = 0;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The document that names the picture: the notation, its data attributes, the picture's entity
// (and the mask's), and one element.
std::string PictureDocument(const PictureOptions& options, const std::string& file, const std::string& mask) {
  std::string notation = options.notation;
  if (!options.publicId.empty()) notation = "PICTURE";
  if (notation.empty()) {
    notation = std::filesystem::path(file).extension().string();
    if (!notation.empty()) notation.erase(0, 1);
    for (char& c : notation) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  std::string text = "<!DOCTYPE P [\n<!NOTATION " + notation +
                     (options.publicId.empty() ? " SYSTEM" : " PUBLIC " + Quoted(options.publicId)) + ">\n";
  std::string definitions, values;
  for (const std::string& attr : options.attrs) {
    const size_t equals = attr.find('=');
    definitions += " " + attr.substr(0, equals) + " CDATA #IMPLIED";
    values += " " + attr.substr(0, equals) + "=" + Quoted(attr.substr(equals + 1));
  }
  if (!mask.empty()) {
    definitions += " MASK CDATA #IMPLIED";
    values += " MASK=\"MASKFILE\"";
    text += "<!ENTITY MASKFILE SYSTEM " + Quoted(mask) + " NDATA " + notation + ">\n";
  }
  if (!definitions.empty()) text += "<!ATTLIST #NOTATION " + notation + definitions + ">\n";
  text += "<!ENTITY PICTURE SYSTEM " + Quoted(file) + " NDATA " + notation +
          (values.empty() ? "" : " [" + values + " ]") + ">\n";
  text += "<!ELEMENT P - - (#PCDATA)>\n]>\n<P>picture</P>\n";
  return text;
}

int Usage() {
  std::fputs(
      "usage: vmtool picture [--notation NAME | --pubid TEXT] [--mask FILE] [--attr NAME=VALUE]...\n"
      "                      [--width W] [--pressed] [--page N] [--ticks N] [--hotspots DOC] [--fixed-fonts]\n"
      "                      [--png OUT] FILE\n",
      stderr);
  return 2;
}

const char* ShapeName(const Hotspot& hotspot) {
  if (hotspot.Points().data() == Hotspot::Square().data()) return "rectangle";
  if (hotspot.Points().data() == Hotspot::Circle().data()) return "ellipse";
  return "polygon";
}

// The entity of the document's hotspot elements whose file is the picture's, or none.
Entity* HotspotEntity(SgmlDoc& document, const std::string& file) {
  std::error_code error;
  const std::filesystem::path wanted = std::filesystem::weakly_canonical(file, error);
  for (GraphicHotspots* record = document.Hotspots().First(); record; record = record->NextRecord()) {
    Entity* entity = record->GetEntity();
    const std::optional<std::string> path = entity && entity->GetExtId() ? entity->GetExtId()->GetPath() : std::nullopt;
    if (path && std::filesystem::weakly_canonical(*path, error) == wanted) return entity;
  }
  return nullptr;
}

int Show(const PictureOptions& options, SgmlDoc& document, Entity* entity) {
  HostContext* host = GetCurrentHost();
  GraphicCache* cache = host->GetGraphicCache();
  NotationTable* notations = host->GetNotationTable();
  const FormatKey* format = entity ? notations->FindEntityFormat(entity) : nullptr;
  std::printf("format %s\n", format ? format->Text() : "none");
  if (!format) return 1;
  CachedGraphic* graphic = cache->AcquireInDoc(*notations, &document, entity->GetExtId(), true);
  if (!graphic) {
    std::fprintf(stderr, "vmtool: cannot read %s as %s\n", options.files[0], format->Text());
    return 1;
  }
  auto* dib = dynamic_cast<DibGraphic*>(graphic);
  auto* raster = dynamic_cast<RasterGraphic*>(graphic);
  int bits = dib ? dib->Dib().BitCount() : 0, colors = dib ? dib->Dib().ColorCount() : 0;
  if (raster) {
    raster->Library().BitmapInfo(raster->Image(), nullptr, nullptr, &bits);
    colors = raster->Palette() ? static_cast<int>(gdi::GetPaletteEntries(raster->Palette(), 0, 0, nullptr)) : 0;
  }
  std::printf("size %d x %d\ndescent %d\nbits %d\npalette %d\n", graphic->NaturalWidth(), graphic->NaturalHeight(),
              graphic->Descent(), bits, colors);
  if (raster && raster->FrameCount() > 1) std::printf("pages %d\n", raster->FrameCount());
  if (!options.hotspots.empty()) {
    for (const std::unique_ptr<Hotspot>& hotspot : graphic->Hotspots()) {
      const GraphicRegion& rect = hotspot->Rect();
      std::printf("hotspot %d %d %d %d zoom %d %s %zu points\n", rect.x, rect.y, rect.w, rect.h, rect.zoom,
                  ShapeName(*hotspot), hotspot->Points().size());
    }
  }
  int status = 0;
  if (options.page >= 0 && !(raster && raster->ShowPage(options.page))) {
    std::fprintf(stderr, "vmtool: no page %d in %s\n", options.page, options.files[0]);
    graphic->ReleaseUse();
    return 1;
  }
  if (!options.png.empty() || options.ticks > 0) {
    RecordingDevice sizing;
    std::unique_ptr<PlacedImage> measured(graphic->CreatePlacement(sizing));
    if (options.width) measured->SetWidth(options.width);
    const int width = std::max(measured->Width(), 1), height = std::max(measured->Height(), 1);
    measured.reset();
    // The drawing's 32-bit bitmap is a copy of the picture: with the picture's pixels held, it
    // stays within a picture's budget. A 24-bit picture of the imaging library may have
    // transparency, drawn through a 1-bit mask and a black-backed 24-bit copy.
    const int heldBits = raster && bits == 24 ? 24 + 8 + 1 + 24 : bits;
    const int64_t held = gdi::PictureBytes(graphic->NaturalWidth(), graphic->NaturalHeight(), heldBits);
    if (!gdi::PictureBytesFit(width, height, 32, held)) {
      if (!gdi::PicturePixelsFit(width, height))
        std::fprintf(stderr, "vmtool: a picture of %d x %d pixels is more than %lld pixels\n", width, height,
                     static_cast<long long>(gdi::kMaxPicturePixels));
      else
        std::fprintf(stderr, "vmtool: a picture of %d x %d pixels is more than a picture's budget of %lld bytes\n",
                     width, height, static_cast<long long>(gdi::kPictureBudgetBytes));
      ShowPictureTooLarge(width, height);
      graphic->ReleaseUse();
      return 1;
    }
    BitmapDevice device(width, height);
    std::unique_ptr<PlacedImage> placed(graphic->CreatePlacement(device));
    if (options.width) placed->SetWidth(options.width);
    placed->Paint(device, 0, 0, options.pressed);
    placed->SetDisplayRect(0, 0, width, height);
    if (!options.hotspots.empty()) placed->DrawHotspotOutlines();
    for (int tick = 0; tick < options.ticks; ++tick) sys::AdvanceClock(RasterGraphic::kTickMs);
    if (options.ticks > 0) std::printf("page shown %d\n", raster ? raster->CurrentFrame() : 0);
    placed.reset();
    // What the drawing read is known now (a mask, the hotspot document's files).
    if (!OutputsSpareInputs({options.png.c_str()}, OutputKind::kPng)) {
      graphic->ReleaseUse();
      return 2;
    }
    sys::NoteSaveError(0);
    if (!options.png.empty() && !gdi::WritePng(device.Bitmap(), options.png)) {
      ReportWriteFailure("vmtool", options.png.c_str());
      status = 1;
    }
  }
  graphic->ReleaseUse();
  return status;
}

}  // namespace

int RunPictureCommand(int argc, char** argv) {
  PictureOptions options;
  if (!ReadPictureOptions(argc, argv, options)) return Usage();
  NoteInputFile("picture", options.files[0]);
  NoteInputFile("document", options.hotspots.c_str());
  if (!OutputsSpareInputs({options.png.c_str()}, OutputKind::kPng)) return 2;
  gdi::UseFixedMetricFonts(options.fixedFonts);
  ToolEngine engine("vmtool picture", {}, "");
  if (!engine.Started()) return 1;
  if (!options.hotspots.empty()) {
    const VmWord handle = VmLoadDoc(Absolute(options.hotspots.c_str()).c_str(), nullptr, 0, nullptr, 0);
    SgmlDoc* document = handle ? GetCurrentHost()->Handles().LookupDocHandle(static_cast<uint32_t>(handle)) : nullptr;
    Entity* entity = document ? HotspotEntity(*document, Absolute(options.files[0])) : nullptr;
    const int status = entity ? Show(options, *document, entity) : 1;
    if (!document) {
      // A document that did not load names no picture: say why it did not.
      std::error_code why;
      const bool there = std::filesystem::exists(Absolute(options.hotspots.c_str()), why);
      std::fprintf(stderr, "vmtool: cannot load the document %s: %s\n", options.hotspots.c_str(),
                   !there && !why ? "the file does not exist"
                   : why          ? why.message().c_str()
                                  : "it does not parse");
    } else if (!entity) {
      std::fprintf(stderr, "vmtool: no hotspot of %s names %s\n", options.hotspots.c_str(), options.files[0]);
    }
    if (handle) VmUnloadDoc(handle);
    return status;
  }
  const std::string text =
      PictureDocument(options, Absolute(options.files[0]), options.mask.empty() ? "" : Absolute(options.mask.c_str()));
  const VmWord handle = VmLoadDocText(text.c_str(), nullptr, nullptr, 0, nullptr, 0);
  SgmlDoc* document = handle ? GetCurrentHost()->Handles().LookupDocHandle(static_cast<uint32_t>(handle)) : nullptr;
  if (!document) {
    std::fprintf(stderr, "vmtool: cannot declare %s\n", options.files[0]);
    return 1;
  }
  const int status = Show(options, *document, document->FindEntity("PICTURE"));
  VmUnloadDoc(handle);
  return status;
}

}  // namespace vmtool
