// The engine context of an application: instance handle, owner window, title, engine home,
// settings from the "ZEAPP" section of WIN.INI, bitmaps and cursors, window and dialog maps,
// message boxes.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "context/EngineContext.h"
#include "core/CountedRef.h"
#include "sys/Module.h"
#include "sys/TempFolder.h"
#include "sys/Timer.h"
#include "view/PrintLoop.h"
#include "view/WindowMap.h"

namespace vm {

class TagSet;

class Catalog;

inline constexpr int kContextCursorCount = 5;
// The cursors the views use, in the order of the context's cursor slots.
extern const char* const kContextCursorNames[kContextCursorCount];

class EngineApp : public EngineContext {
 public:
  // The home comes from EngineHomePath when none is given; the title defaults to
  // "Vellumat Application".
  EngineApp(sys::ModuleHandle instance, const char* home, const char* title);
  ~EngineApp() override;

  EntityResolver* GetCatalog() override;
  EntityRc* GetEntityRc() override;
  const char* GetTempHome() override;
  const char* GetItemText(int index, char* buffer) override;
  DocView* ShowFormatted(SgmlDoc* originDoc, ElemNode* originElem, DisplayNode* display,
                         int32_t position, int force) override;
  DocView* ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* document, int32_t position,
                     int32_t length, int force) override;
  // Spawns through the launcher; a code of 31 or less is reported as message 48 to 64.
  void LaunchCommand(const std::vector<std::string>& argv) override;
  int ShowGraphicRegion(SgmlDoc* document, ExtId* entity, const GraphicRegion* region) override;
  // Starts the 250 ms hotspot timer unless this context's runs; this context becomes the owner.
  void StartHotspotTimer() override;
  // Stops this context's hotspot timer; the engine-wide owner is cleared when it is this one.
  void StopHotspotTimer();
  bool HotspotTimerRunning() const { return hotspotTimer_ != 0; }
  // The 50 ms timer of animated raster pictures, likewise: started unless this context's runs,
  // this context becoming the engine-wide owner; stopped with the owner record cleared.
  void StartRasterTimer() override;
  void StopRasterTimer();
  bool RasterTimerRunning() const { return rasterTimer_ != 0; }
  VmWord GetDlgOwner(VmWord window) override;
  // The application's list dialog scrolls its rows sideways as far as the widest.
  Dlg* NewListDlg(ChoiceList* choices) override;
  Dlg* NewPrintDlg() override;
  // The template of the controller's name from the host module, else from the library's own.
  int RunDlg(VmWord owner, Dlg* dialog) override;
  // The dialog template of the name, the host module's first, else the library's own; none when
  // neither carries it.
  std::optional<sys::DialogTemplate> FindDialogTemplate(const char* name);
  // What a print run under this context shows: its progress box under the owner the context
  // chooses, the untitled text and the band fonts.
  PrintRun PrintRunFor(VmWord owner);
  // The print dialog for the document (the selection, none: the whole document), its sheets and
  // navigators loaded through this context's caches; one use for the caller.
  Dlg* NewPrintDocDlg(SgmlDoc* document, ExtId* styleSheetId, std::unique_ptr<TagSet> selection,
                      uint32_t displayOptions, VmWord owner);
  // Formats message n with the four argument words and shows it in an information box.
  int ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3, intptr_t arg4) override;

  // The profile section and its keys, bitmaps, settings, raising windows and the window hook.
  virtual const char* GetProfileSection() { return "ZEAPP"; }
  virtual const char* GetCatalogKey() { return "CATALOG"; }
  virtual const char* GetEntityRcKey() { return "ENTITYRC"; }
  virtual const char* GetTempHomeKey() { return "TEMPHOME"; }
  // The 13 built-in bitmaps: the host module's by name, else the library's (the library's
  // without lookup when the host is the library itself); then the icon metrics.
  virtual void LoadBitmaps();
  // Deletes the bitmaps that came from the host module.
  virtual void FreeBitmaps();
  // Fills every setting still empty from WIN.INI or its default.
  virtual void Initialize();
  // Raises the window, then its parent as long as the window just raised is a child window.
  int BringToTop(VmWord window) override;
  // The icons and cursors as the views ask for them (ViewHost), and the cursor request of event
  // 43.
  const sys::Bitmap* BuiltinBitmap(int icon) override;
  const sys::Cursor* NamedCursor(int slot) override;
  void SetViewCursor(VmWord window, int x, int y, int width, int hitKind, int height,
                     const sys::Cursor* cursor) override;
  // The window hook: 1 when the engine handled the message (result set), 0 when the window's
  // own handling should go on.
  virtual int HandleWindowMessage(VmWord window, unsigned message, VmWord wordParam,
                                  VmWord longParam, VmWord* result);

  sys::ModuleHandle Instance() const { return instance_; }
  VmWord OwnerWindow() const { return ownerWindow_; }
  void SetOwnerWindow(VmWord window) { ownerWindow_ = window; }
  const std::string& Title() const { return title_; }
  bool HostStrings() const { return hostStrings_ != 0; }
  const sys::Cursor* GetCursorSlot(int index) const { return cursors_[index].get(); }
  const sys::Bitmap* GetBitmap(int index) const { return bitmaps_[index]; }
  // How many of the bitmaps came from the host module.
  int HostBitmapCount() const;
  WindowMap& Windows() { return windowMap_; }
  WindowMap* WindowRegistry() override { return &windowMap_; }
  DialogMap& Dialogs() { return dialogMap_; }

 protected:
  // The path relative to the home when it is relative, normalised; else the path unchanged.
  std::string MakeHomePath(const std::string& path);
  // Settings of the profile section, the default when the key is absent.
  std::string Setting(const char* key, const std::string& fallback);
  void SetTempHome(const std::string& path);
  // The TEMPHOME setting, else "tmp" in the home, unless a temporary home is set already.
  void EnsureTempHome();
  void LoadCatalog(const std::string& path);
  void LoadEntityRc(const std::string& path);
  // Once: the host strings, the temporary home, and every member that reads no file, each made
  // when still missing (the colours, the document loader without resolvers, the graphics cache,
  // bitmaps, cursors, the empty lists and caches). Reading a file may ask the host, and what it
  // then calls needs these.
  void MakeMembers();

  // The application: instance, owner window, title, resolvers, temporary home, window and dialog
  // maps, bitmaps, cursors, host strings and timers.
  sys::ModuleHandle instance_;
  VmWord ownerWindow_ = 0;
  std::string title_;
  bool membersMade_ = false;
  CountedRef<Catalog> catalog_;
  CountedRef<EntityRc> entityRc_;
  sys::TempFolder tempHome_;
  bool hasTempHome_ = false;
  WindowMap windowMap_;
  DialogMap dialogMap_;
  // The library's own bitmaps are borrowed; the host's are owned in hostBitmaps_.
  std::array<const sys::Bitmap*, kBuiltinBitmapCount> bitmaps_{};
  std::array<std::unique_ptr<sys::Bitmap>, kBuiltinBitmapCount> hostBitmaps_;
  std::array<std::unique_ptr<sys::Cursor>, kContextCursorCount> cursors_;
  int hostStrings_ = 0;
  sys::TimerId hotspotTimer_ = 0;
  sys::TimerId rasterTimer_ = 0;

 private:
  void ReadHostStrings();
  void LoadCursors();
};

// The window-message hook as an entry point: HandleWindowMessage of the current context under
// the fatal-error guard; 0 when there is no context or the call failed.
int HookWindowMessage(VmWord window, unsigned message, VmWord wordParam, VmWord longParam,
                      VmWord* result);
// The hotspot timer's callback: one animation step with the timer's owner as current context.
void HotspotTimerProc(sys::TimerId timer);
// The context that owns the running hotspot timer, or none.
EngineApp* HotspotTimerOwner();
// The raster timer's callback: one animation step of the owner's pictures, the owner current.
void RasterTimerProc(sys::TimerId timer);
EngineApp* RasterTimerOwner();

// The engine message that reports launcher code `code` (31 or less).
int LaunchFailureMessage(int code);

// The engine home of a host: "MAINHOME" of "ZEAPP", else the folder of the host's module; it
// always ends with a separator.
std::string EngineHomePath(sys::ModuleHandle instance);

}  // namespace vm
