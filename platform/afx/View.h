// A view: one child window of the frame (the handle a renderer draws into) with an overridable
// window procedure, a command table, and the document it shows.
#pragma once

#include <cstdint>

#include "afx/CmdTarget.h"
#include "afx/PrintInfo.h"
#include "gdi/Gdi.h"
#include "wnd/Window.h"

namespace vm::afx {

class Document;

class View : public CmdTarget {
 public:
  ~View() override;

  // Makes the child window under parent; false when it cannot be made.
  bool Create(wnd::WindowHandle parent, unsigned paneId);
  wnd::WindowHandle Window() const { return window_; }
  unsigned PaneId() const { return paneId_; }
  Document* GetDocument() const { return document_; }

  // After the document was set up, once per view.
  virtual void OnInitialUpdate() {}

  // The print command: OnPreparePrinting (the print dialog), then on the chosen printer's DC
  // OnBeginPrinting, for each page of the range OnPrepareDC and OnPrint, and OnEndPrinting. A
  // failure thrown from any of them ends the command with a message box; nothing is printed.
  void OnFilePrint();

 protected:
  // Runs the print dialog on the info; false when the user cancelled it.
  bool DoPreparePrinting(PrintInfo& info);
  virtual bool OnPreparePrinting(PrintInfo& info) { return DoPreparePrinting(info); }
  virtual void OnBeginPrinting(gdi::HDC, PrintInfo&) {}
  // The base stops after the first page while the last page is unknown.
  virtual void OnPrepareDC(gdi::HDC dc, PrintInfo* info);
  virtual void OnPrint(gdi::HDC, PrintInfo&) {}
  virtual void OnEndPrinting(gdi::HDC, PrintInfo&) {}

  // Every message to the view's window; the default is DefWindowProc, except that WM_PAINT
  // erases in the class background (the window colour).
  virtual intptr_t WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam);

 private:
  friend class Document;
  static intptr_t Dispatch(wnd::WindowHandle window, unsigned message, uintptr_t wordParam,
                           intptr_t longParam);

  Document* document_ = nullptr;
  wnd::WindowHandle window_ = 0;
  unsigned paneId_ = 0;
};

}  // namespace vm::afx
