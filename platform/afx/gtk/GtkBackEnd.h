// The GTK 3 screen for the framework: the frame's GtkWindow with its menu bar, toolbars, the
// splitter area (the frame window's own widget, holding the panes' widgets) and a status row of
// labels; message boxes, the file chooser and the wait cursor. Windows-1252 text becomes UTF-8
// here and nowhere earlier.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "afx/BackEnd.h"

namespace vm::afx::gtk {

// Starts GTK through the window layer (which reads the real screen resolution) and installs the
// GTK message boxes; false when there is no display.
bool Init(int* argc, char*** argv);

class GtkBackEnd : public BackEnd {
 public:
  GtkBackEnd();
  ~GtkBackEnd() override;

  int ClientWidth() const override { return 1024; }
  int ClientHeight() const override { return 768; }
  bool CreateFrameWindow(FrameWnd& frame) override;
  void FrameChanged(FrameWnd& frame) override;
  void PanesPlaced(FrameWnd&) override {}
  void FrameDestroyed(FrameWnd& frame) override;
  std::optional<std::string> AskOpenFile(const std::string& title) override;
  // GTK's own page setup dialog (GtkPageSetupUnixDialog), its paper and orientation kept to the
  // papers the printers here offer. With $VM_PAGE_SETUP_SHOT set (smoke tests) the dialog is
  // saved there as PNG once it shows, and confirmed as it stands.
  std::optional<bool> RunPageSetup(PageSetup& setup) override;
  void SetWaitCursor(bool on) override;
  Clipboard& GetClipboard() override;
  bool FrameReady(FrameWnd& frame) override;
  void ResizeFrame(FrameWnd& frame, int width, int height) override;
  bool SaveScreenshot(FrameWnd& frame, const std::string& path) override;
  int RunLoop(App& app) override;
  void Quit() override { quit_ = true; }

  // The frame's widgets, known only to the back end's source.
  struct Widgets;

 private:
  std::unique_ptr<Widgets> widgets_;
  bool quit_ = false;
};

}  // namespace vm::afx::gtk
