// The panes and the search view the engine draws into: each offers every message to the engine
// first and answers its result when the engine handled it, else the default procedure.
#pragma once

#include <optional>
#include <string>

#include "afx/Document.h"
#include "afx/View.h"
#include "api/Vellumat.h"

namespace trevik {

class EngineView : public vm::afx::View {
 protected:
  intptr_t WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) override;
};

// The navigator pane: a left press the engine handled hides the graphical navigator's tip; the
// engine's activation of an entry (event 6) opens its section.
class CNavView : public EngineView {
 public:
  CNavView();
  static VmWord OnEngineNavActivate(VmWord window, VmWord event, VmWord entry, VmWord target,
                                    VmWord data);

 protected:
  intptr_t WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) override;
};

class CGraphView : public EngineView {};

// The view the global search loads and queries files in, off screen; it answers the same
// generated texts as the panes.
class CSearchView : public EngineView {
 public:
  CSearchView();
};

// The document type a navigator section title stands for ("Removal" 7, ...), compared with the
// string table's texts ignoring case; none when no title matches.
std::optional<int> SectionTitleType(const std::string& title);

// The document pane (TrevikView.cpp): it keeps the left double click for itself (a figure opens
// in the zoom window, a step becomes the current one) and prints. A print draws a header line
// on each page over the page of the engine's print job: the whole document, the part the pane
// shows, the selection or a figure.
class CTrevikView : public EngineView {
 public:
  CTrevikView();
  ~CTrevikView() override;
  VmPrintJob Job() const { return job_; }
  int JobPage() const { return page_; }
  const std::string& HeaderText() const { return header_; }

  // The framework's print steps, public for tests that drive a job page by page.
  bool OnPreparePrinting(vm::afx::PrintInfo& info) override;
  void OnBeginPrinting(vm::gdi::HDC dc, vm::afx::PrintInfo& info) override;
  void OnPrepareDC(vm::gdi::HDC dc, vm::afx::PrintInfo* info) override;
  void OnPrint(vm::gdi::HDC dc, vm::afx::PrintInfo& info) override;
  void OnEndPrinting(vm::gdi::HDC dc, vm::afx::PrintInfo& info) override;

 protected:
  intptr_t WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) override;

 private:
  void OnLButtonDblClk(int x, int y);
  void DrawHeader(vm::gdi::HDC dc) const;
  // Moves the print job to the page: forward and back a page at a time, to page 1 at once.
  void StepJobTo(vm::gdi::HDC dc, int page);

  VmPrintJob job_ = 0;
  int dpiX_ = 0, dpiY_ = 0, horzRes_ = 0, vertRes_ = 0;
  int page_ = 1;
  std::string header_;
  // The header's end that always prints whole: " - " and the location the page is filed by.
  size_t headerTail_ = 0;
};

}  // namespace trevik
