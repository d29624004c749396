// The print commands of the document: each sends the print command to the document pane, Print
// View marking the visible part and Print Graphic wrapping the figure shown into a document.
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "MainFrame.h"
#include "ParserMessage.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "ZoomWnd.h"

namespace trevik {
namespace {

// A double-clicked figure opens at its natural size.
constexpr int kFigureZoomPercent = 100;

// The window showing a figure: the graphics pane, else the zoom window; 0 for none.
VmHWnd FigureWindow(const CTrevikDoc& doc) {
  if (CEngineHandle entity(CallVmGetGraphicEnt(doc.PaneWindow(2))); entity.IsValid())
    return doc.PaneWindow(2);
  const VmHWnd zoom = ZoomWindowHandle();
  CEngineHandle entity(zoom ? CallVmGetGraphicEnt(zoom) : 0);
  return entity.IsValid() ? zoom : 0;
}

}  // namespace

void CTrevikDoc::RegisterPrintCommands() {
  // Reached only while another pane is active: the document pane prints.
  OnCommand(kIdPrintDocument, [this](unsigned) { SendPrintToDocumentPane(); });
  OnCommand(kIdPrintView, [this](unsigned) {
    printView_ = true;
    SendPrintToDocumentPane();
  });
  OnCommand(kIdPrintGraphic, [this](unsigned) { OnPrintGraphic(); });
  OnUpdate(kIdPrintGraphic, [this](vm::afx::CmdUI& ui) { ui.Enable(FigureWindow(*this) != 0); });
}

void CTrevikDoc::SendPrintToDocumentPane() {
  vm::afx::View* pane = GetView(3);
  if (const vm::afx::CmdTarget::Handler* print = pane ? pane->FindHandler(kIdPrintDocument) : nullptr)
    (*print)(kIdPrintDocument);
  // A print cancelled in its dialog or refused by the printer never reached OnBeginPrinting:
  // its request must not turn the next plain print into a view or figure print.
  printView_ = false;
  printGraphic_ = false;
  printText_.clear();
}

void CTrevikDoc::OnPrintGraphic() {
  const VmHWnd window = FigureWindow(*this);
  if (!window) return;
  if (CMainFrame* frame = Frame()) CallVmSetOwnerWindow(static_cast<VmHWnd>(frame->Window()));
  if (!BuildGraphicWrapper(PaneWindow(3), window, &printText_)) printText_.clear();
  printGraphic_ = true;
  SendPrintToDocumentPane();
  if (CMainFrame* frame = Frame()) frame->ActivatePane(3);
}

bool CTrevikDoc::TakePrintView() {
  const bool set = printView_;
  printView_ = false;
  return set;
}

bool CTrevikDoc::TakePrintGraphic() {
  const bool set = printGraphic_;
  printGraphic_ = false;
  return set;
}

std::string CTrevikDoc::TakePrintText() {
  std::string text = std::move(printText_);
  printText_.clear();
  return text;
}

void CTrevikDoc::OpenFigureZoom(const CEngineHandle& figure, const vm::afx::View& view) {
  if (currentDocument_ && figure.IsValid() && &view == GetView(3))
    OpenZoomWindow(view.Window(), &figure, kFigureZoomPercent);
  else
    CloseZoomWindow();
}

}  // namespace trevik
