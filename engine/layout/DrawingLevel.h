// The drawing level: what layout, measuring and painting run under. One record holds the view
// and its device with the level's options, the format and merge caches of the formatting run,
// the display run building sub-displays, the zoom, the document boxes read their text from and
// the window a view is being opened in.
//
// Each scoped push (a view's level, a formatting run's caches, a display run, a style's zoom, a
// document in scope, a window being opened) saves the level in force and installs a copy with its own part changed;
// its pop brings the saved level back whole. So no part of a push outlives it, and one depth
// tells whether every push was popped. Layout runs on the host's thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "layout/Zoom.h"

namespace vm {

class FormatCache;
class LayoutView;
class MergeCache;
class OutputDevice;
class SgmlDoc;
struct DisplayBuildState;

// Whether a view's level holds a use of its view (taken by the push, given back by the pop), so
// that a view let go meanwhile lives to the end of the level.
enum class ViewUse : uint8_t { kBorrowed, kHeld };

struct DrawingLevel {
  LayoutView* view = nullptr;
  OutputDevice* device = nullptr;
  // kViewShowsNavigatorHits and the like (CurrentView.h).
  uint8_t options = 0;
  FormatCache* formats = nullptr;
  MergeCache* merges = nullptr;
  // The state of the display run under way, which its sub-displays update in place; none
  // outside a run.
  DisplayBuildState* build = nullptr;
  // The document set in scope (ScopedLayoutDocument), or none.
  SgmlDoc* document = nullptr;
  // The window a view is being opened in (OpeningWindow.h), or 0.
  uintptr_t openingWindow = 0;
  int16_t zoom = kZoomNormal;
  // The cache pushes and display runs accepted beneath: each nests at most eight deep.
  uint8_t cacheRuns = 0;
  uint8_t displayRuns = 0;
};

// What pushed a level, so that a pop takes back only a level of its own kind.
enum class LevelKind : uint8_t { kBase, kView, kStyleCaches, kDisplayRun, kZoom, kDocument, kOpening };

// The level in force; the base level outside every push.
const DrawingLevel& CurrentLevel();
// The levels saved beneath the current one: 0 outside every push.
size_t LevelDepth();
// Whether a level in force or saved is the view's: something beneath is laying it out or
// painting it.
bool ViewHasLevel(const LayoutView* view);

// The pushes, for the scoped pushes of this folder (CurrentView, StyleCaches, DisplayBuild,
// Zoom, LayoutDocument, OpeningWindow). Each saves the level in force and makes a copy of it current with its
// part changed.
//
// A view's level: (view or none, device, options); a drawing level opens on the device, and a
// held use of the view is given back when the level is popped. A push that throws pushes
// nothing and holds nothing.
void PushViewLevel(LayoutView* view, OutputDevice* device, uint8_t options, ViewUse use);
// A pair of new, empty caches; with eight pushes accepted beneath it shows internal error 17
// and pushes a level that changes nothing.
void PushStyleCachesLevel();
// A display run building into `state`; with eight runs beneath it shows internal error 18 and
// pushes a level that changes nothing (the enclosing run's state stays in force).
void PushDisplayRunLevel(DisplayBuildState* state);
// The zoom at `zoom`.
void PushZoomLevel(int16_t zoom);
// The document in scope.
void PushDocumentLevel(SgmlDoc* document);
// The window being opened.
void PushOpeningLevel(uintptr_t window);
// The options of the current level, when it is not the base level.
void SetLevelOptions(uint8_t options);

// Pops the current level when `kind` pushed it: the saved level comes back, then a view level
// closes the drawing level on its device and gives back its view's use, and a caches level
// deletes its caches. False (nothing done) when the current level is another kind's.
bool PopLevel(LevelKind kind);

}  // namespace vm
