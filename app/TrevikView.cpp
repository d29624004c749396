#include <algorithm>
#include <cstring>

#include "DocTypeTable.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "EngineViews.h"
#include "MainFrame.h"
#include "PrintRange.h"
#include "TextCase.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "ZoomWnd.h"
#include "gdi/FontSource.h"
#include "sys/MessageBox.h"
#include "wnd/Messages.h"

namespace trevik {
namespace {

// Page number in the middle footer, date in the right footer.
constexpr VmWord kPrintFlags = 53;
constexpr int kHeaderPoints = 14;
constexpr int kHeaderMargin = 30;
// The header keeps inside the margins the sample's sheets give the body (half an inch), clear of
// what a printer cannot print at the paper's edge.
constexpr int kHeaderSidePoints = 36;

// The header cut to the width: the text before `tail` shortened after a whole word and marked
// with "...", the tail (the location) kept whole.
std::string FittedHeader(vm::gdi::HDC dc, const std::string& header, size_t tail, int width) {
  auto widthOf = [dc](const std::string& text) {
    vm::gdi::SIZE size{};
    vm::gdi::GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  };
  if (widthOf(header) <= width) return header;
  tail = std::min(tail, header.size());
  const std::string end = header.substr(header.size() - tail);
  std::string lead = header.substr(0, header.size() - tail);
  while (!lead.empty()) {
    // Back to the blank before the last word; a single long word loses letters.
    size_t cut = lead.find_last_of(' ');
    lead.resize(cut == std::string::npos || cut == 0 ? lead.size() - 1 : cut);
    while (!lead.empty() && (lead.back() == ' ' || lead.back() == '-')) lead.pop_back();
    if (widthOf(lead + "..." + end) <= width) return lead + "..." + end;
  }
  return end;
}

CTrevikDoc* TrevikDocOf(const vm::afx::View& view) { return dynamic_cast<CTrevikDoc*>(view.GetDocument()); }

// The figure holding the element, or the element itself when it is one: the hit test answers the
// innermost element at a point (a picture's, a caption's), never the figure around it. The
// profile's [DTD] Illus names the figure element.
bool ClimbToFigure(CEngineHandle* element) {
  std::string figure = DtdName("Illus");
  if (figure.empty()) figure = "ILLUS";
  CEngineHandle at;
  at.Assign(*element);
  do {
    if (SameName(at.GetName(), figure)) {
      element->Assign(at);
      return true;
    }
  } while (at.GoParent());
  return false;
}

}  // namespace

CTrevikView::CTrevikView() {
  OnCommand(kIdPrintDocument, [this](unsigned) { OnFilePrint(); });
}

CTrevikView::~CTrevikView() {
  if (job_) CallVmEndPrintJob(job_);
}

intptr_t CTrevikView::WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) {
  if (message == vm::wnd::kWmLButtonDblClk) {
    OnLButtonDblClk(vm::wnd::PointParamX(longParam), vm::wnd::PointParamY(longParam));
    return View::WindowProc(message, wordParam, longParam);
  }
  return EngineView::WindowProc(message, wordParam, longParam);
}

void CTrevikView::OnLButtonDblClk(int x, int y) {
  CTrevikDoc* doc = TrevikDocOf(*this);
  CEngineHandle element;
  element.SetAtPoint(Window(), x, y);
  if (!doc || !element.IsValid()) return;
  CEngineHandle figure;
  figure.Assign(element);
  if (ClimbToFigure(&figure)) {
    doc->OpenFigureZoom(figure, *this);
    if (CMainFrame* frame = doc->Frame()) {
      frame->HideToolbarButton(kIdZoom200, false);
      frame->HideToolbarButton(kIdZoom50, false);
    }
    return;
  }
  CloseZoomWindow();
  const int type = doc->DocType();
  if (doc->HasCurrentDocument() &&
      (type == kDocTypeRemove || type == kDocTypeGeneralProcedures || type == kDocTypeInvehicle)) {
    doc->MoveToStepGroup(&element);
    doc->SelectStep(element);
    doc->ShowStepFigure(Window(), element);
  }
}

bool CTrevikView::OnPreparePrinting(vm::afx::PrintInfo& info) {
  info.startWithSelection = CallVmGetSelTextSize(Window()) != 0;
  return DoPreparePrinting(info);
}

void CTrevikView::OnBeginPrinting(vm::gdi::HDC dc, vm::afx::PrintInfo& info) {
  CTrevikDoc* doc = TrevikDocOf(*this);
  page_ = 1;
  dpiX_ = vm::gdi::GetDeviceCaps(dc, vm::gdi::kLogPixelsX);
  dpiY_ = vm::gdi::GetDeviceCaps(dc, vm::gdi::kLogPixelsY);
  horzRes_ = vm::gdi::GetDeviceCaps(dc, vm::gdi::kHorzRes);
  vertRes_ = vm::gdi::GetDeviceCaps(dc, vm::gdi::kVertRes);
  if (!doc) return;
  CEngineHandle shown;
  shown.SetViewDoc(Window());
  CEngineHandle element;
  element.SetRoot(shown.Get());
  const std::string location = doc->GetLocationText(element);
  header_ = doc->ModelYear() + " " + doc->VehicleDescription() + " - ";
  const bool titled = element.MoveTo("here following (1 TITLE)");
  if (titled) header_ += element.GetText();
  header_ += " - " + location;
  headerTail_ = location.size() + 3;

  VmWord pages = 0;
  if (doc->TakePrintGraphic()) {
    const std::string wrapper = doc->TakePrintText();
    shown.Reset();
    element.Reset();
    // Only a loaded wrapper gets a job; otherwise the pages carry the header alone.
    CEngineHandle figure(wrapper.empty() ? 0 : CallVmLoadDocText(wrapper.c_str(), nullptr, nullptr, 0, nullptr, 0));
    if (!figure.IsValid()) return;
    job_ = CallVmBeginPrintJob(figure.Get(), 0, 0, 0, kPrintFlags, dc, dpiX_, dpiY_, horzRes_,
                               vertRes_, &pages);
    if (job_) info.SetMaxPage(static_cast<int>(pages));
    return;
  }
  const bool printView = doc->TakePrintView();
  if (!shown.IsValid()) return;
  CEngineHandle tagSet(CallVmNewTagSet(shown.Get()));
  if (info.selection) CPrintRange(Window(), true).MarkNodes(tagSet.Get(), shown.Get());
  if (printView) CPrintRange(Window(), false).MarkNodes(tagSet.Get(), shown.Get());
  if (!info.selection && !printView) {
    CEngineHandle root;
    root.SetViewRoot(Window());
    root.AddToTagSet(tagSet.Get());
  }
  // The title goes in after the range: the set refuses an element it holds, so a range that
  // starts at the title would otherwise fail to mark it. Without a title the handle still stands
  // on the root, which would print the whole document: the range prints alone.
  if (titled) element.AddToTagSet(tagSet.Get());
  // The second style-sheet association prints; without one the engine chooses.
  CEngineHandle sheet(CallVmLoadDocSsh(shown.Get(), 1, nullptr, 0));
  job_ = CallVmBeginPrintJob(shown.Get(), tagSet.Get(), sheet.Get(), 0, kPrintFlags, dc, dpiX_,
                             dpiY_, horzRes_, vertRes_, &pages);
  if (job_) info.SetMaxPage(static_cast<int>(pages));
}

void CTrevikView::StepJobTo(vm::gdi::HDC dc, int page) {
  if (!job_ || page < 1) return;
  if (page > page_) {
    while (page_ < page && CallVmPrintJobStep(job_, dc, 4)) ++page_;
  } else if (page == 1 && page_ > 1) {
    if (CallVmPrintJobStep(job_, dc, 0)) page_ = 1;
  } else {
    while (page_ > page && CallVmPrintJobStep(job_, dc, 1)) --page_;
  }
}

void CTrevikView::OnPrepareDC(vm::gdi::HDC dc, vm::afx::PrintInfo* info) {
  View::OnPrepareDC(dc, info);
  if (info) StepJobTo(dc, info->currentPage);
}

void CTrevikView::OnPrint(vm::gdi::HDC dc, vm::afx::PrintInfo&) {
  DrawHeader(dc);
  if (job_) CallVmPrintJobPage(job_, dc);
}

void CTrevikView::DrawHeader(vm::gdi::HDC dc) const {
  vm::gdi::LOGFONT headerFont;
  headerFont.lfHeight = -(kHeaderPoints * dpiY_ / 72);
  headerFont.lfWeight = vm::gdi::kFwBold;
  std::strncpy(headerFont.lfFaceName, "Arial", sizeof headerFont.lfFaceName - 1);
  vm::gdi::HFONT font = vm::gdi::CreateFontIndirect(&headerFont);
  vm::gdi::HGDIOBJ previous = font ? vm::gdi::SelectObject(dc, font) : 0;
  vm::gdi::TEXTMETRIC metrics;
  vm::gdi::GetTextMetrics(dc, &metrics);
  const int side = kHeaderSidePoints * dpiX_ / 72;
  const std::string shown = FittedHeader(dc, header_, headerTail_, horzRes_ - 2 * side);
  vm::gdi::TextOut(dc, side, metrics.tmHeight + kHeaderMargin, shown.data(), static_cast<int>(shown.size()));
  vm::gdi::MoveToEx(dc, 0, 0, nullptr);
  if (font) {
    vm::gdi::SelectObject(dc, previous);
    vm::gdi::DeleteObject(font);
  }
}

void CTrevikView::OnEndPrinting(vm::gdi::HDC, vm::afx::PrintInfo&) {
  if (job_) CallVmEndPrintJob(job_);
  job_ = 0;
  // A family the print could not carry printed in another face: said once a family, as the
  // command-line print says it.
  static size_t told = 0;
  const auto replacements = vm::gdi::Type1Replacements();
  std::string text;
  for (size_t n = told; n < replacements.size(); ++n)
    text += (text.empty() ? "" : "\n") + vm::gdi::Type1ReplacementText(replacements[n].first, replacements[n].second);
  told = replacements.size();
  if (!text.empty())
    vm::sys::MessageBox(Window(), "The printed pages differ from the screen: " + text, "Print",
                        vm::sys::kMbOk | vm::sys::kMbIconInformation);
}

}  // namespace trevik
