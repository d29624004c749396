// What the layer asks of fontconfig, FreeType and Cairo, kept in a library of its own
// (libvmplat_gdi_faces.so) that the layer loads beside itself on first use. Those libraries and
// the X11 libraries Cairo needs are two thirds of a process's libraries; a process that never
// lists, opens or draws a face and never writes a PNG (a parse, a dump) starts without them.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gdi/FontSource.h"
#include "gdi/Fonts.h"
#include "gdi/Surface.h"

namespace vm::gdi {

class PageDocument;

class FaceBackEnd {
 public:
  // The scalable families fontconfig lists, in its order, each with its charset and pitch.
  virtual std::vector<FontFamilyInfo> InstalledFamilies() = 0;
  virtual FaceFile MatchFaceFile(const std::string& family, bool bold, bool italic) = 0;
  // A FreeType source for the face fontconfig picks; null when no file matches or opens.
  virtual std::unique_ptr<FontSource> OpenFace(const std::string& family, bool bold, bool italic, int em,
                                               int codePage) = 0;
  // The pixels as a PNG stream; false when a write fails.
  virtual bool WritePng(const Surface& surface, std::FILE* file) = 0;
  // A PDF stream of pages of the paper size written to the file, drawn on in units of 1/dpi inch.
  virtual std::unique_ptr<PageDocument> CreatePdf(std::FILE* file, double widthPt, double heightPt, int dpi) = 0;
  // Frees FreeType and, unless keepSharedCaches, Cairo's and fontconfig's caches; only at the
  // layer's unload, after every face is gone.
  virtual void Release(bool keepSharedCaches) = 0;

 protected:
  // Trivial: the back end is a static object the layer's unload still calls after the back end
  // library's own unload step (a library that depends on the layer is unloaded first).
  ~FaceBackEnd() = default;
};

// The back end, loaded on the first call; null when its library cannot be loaded (no face then
// opens and no family is installed, as on a system without fonts).
FaceBackEnd* Faces();
// The back end when an earlier call loaded it; never loads it.
FaceBackEnd* LoadedFaces();

}  // namespace vm::gdi

// The back end library's one entry point.
extern "C" vm::gdi::FaceBackEnd* VmGdiFaceBackEnd();
