// The engine context of an application: instance handle, owner window, title, engine home,
// settings from the "ZEAPP" section of WIN.INI, bitmaps and cursors, window and dialog maps,
// message boxes.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/EngineContext.h"
#include "sys/Module.h"
#include "sys/TempFolder.h"
#include "sys/Timer.h"
#include "view/WindowMap.h"

namespace vm {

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
  int LaunchCommand(const char* commandLine) override;
  int ShowGraphicRegion(SgmlDoc* document, ExtId* entity, const GraphicRegion* region) override;
  void StartHotspotTimer() override;
  VmWord GetDlgOwner(VmWord window) override;
  DialogController* NewListDlg(ChoiceList* choices) override;
  DialogController* NewPrintDlg() override;
  int RunDlg(DialogController* dialog) override;
  // Formats message n with the four argument words and shows it in an information box.
  int ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3, intptr_t arg4) override;

  // 55-63.
  virtual const char* GetProfileSection() { return "ZEAPP"; }
  virtual const char* GetCatalogKey() { return "CATALOG"; }
  virtual const char* GetEntityRcKey() { return "ENTITYRC"; }
  virtual const char* GetTempHomeKey() { return "TEMPHOME"; }
  virtual void LoadBitmaps();
  virtual void FreeBitmaps();
  // Fills every setting still empty from WIN.INI or its default.
  virtual void Initialize();
  virtual int BringToTop(VmWord window);
  // False when the engine leaves the message to the window's own procedure.
  virtual bool HandleWindowMessage(VmWord window, unsigned message, VmWord wordParam,
                                   VmWord longParam, VmWord* result);

  sys::ModuleHandle Instance() const { return instance_; }
  VmWord OwnerWindow() const { return ownerWindow_; }
  void SetOwnerWindow(VmWord window) { ownerWindow_ = window; }
  const std::string& Title() const { return title_; }
  bool HostStrings() const { return hostStrings_ != 0; }
  const sys::Cursor* GetCursorSlot(int index) const { return cursors_[index].get(); }
  WindowMap& Windows() { return windowMap_; }
  DialogMap& Dialogs() { return dialogMap_; }

 protected:
  // The path relative to the home when it is relative, normalised; else the path unchanged.
  std::string MakeHomePath(const std::string& path);
  // Settings of the profile section, the default when the key is absent.
  std::string Setting(const char* key, const std::string& fallback);
  void SetTempHome(const std::string& path);
  void LoadCatalog(const std::string& path);
  void LoadEntityRc(const std::string& path);

  // 25-37, in the original order.
  sys::ModuleHandle instance_;
  VmWord ownerWindow_ = 0;
  std::string title_;
  Catalog* catalog_ = nullptr;
  EntityRc* entityRc_ = nullptr;
  TempFolder tempHome_;
  bool hasTempHome_ = false;
  WindowMap windowMap_;
  DialogMap dialogMap_;
  std::array<std::unique_ptr<sys::Bitmap>, kBuiltinBitmapCount> bitmaps_;
  std::array<std::unique_ptr<sys::Cursor>, kContextCursorCount> cursors_;
  int hostStrings_ = 0;
  sys::TimerId hotspotTimer_ = 0;
  sys::TimerId rasterTimer_ = 0;

 private:
  void ReadHostStrings();
  void LoadCursors();
};

// The engine home of a host: "MAINHOME" of "ZEAPP", else the folder of the host's module; it
// always ends with a separator.
std::string EngineHomePath(sys::ModuleHandle instance);

}  // namespace vm
