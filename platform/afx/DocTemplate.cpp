/*
 * Builds the document and then the frame around it, and reuses both for later documents.
 * NewDocument keeps a document or frame it already has, so a second call retitles the document and
 * runs the hooks again. Opening a file goes through NewDocument first when no document exists.
 */
#include "afx/DocTemplate.h"

#include <filesystem>

#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/View.h"

namespace vm::afx {

SingleDocTemplate::SingleDocTemplate(unsigned resourceId, DocumentFactory document,
                                     FrameFactory frame, ViewFactory view)
    : resourceId_(resourceId),
      makeDocument_(std::move(document)),
      makeFrame_(std::move(frame)),
      makeView_(std::move(view)) {}

SingleDocTemplate::~SingleDocTemplate() {
  DestroyFrame();
  DestroyDocument();
}

bool SingleDocTemplate::NewDocument() {
  if (!document_) {
    document_ = makeDocument_();
    if (!document_) return false;
  }
  document_->SetTitle("Untitled");
  if (!frame_) {
    frame_ = makeFrame_();
    if (!frame_ || !frame_->LoadFrame(resourceId_, document_.get())) {
      // Drops the half-made frame; the document stays, so the next call tries only the frame
      // again.
      frame_.reset();
      return false;
    }
  }
  if (!document_->OnNewDocument()) return false;
  for (View* view : document_->Views()) view->OnInitialUpdate();
  // Commands need a view to start their route at: the first pane until the program picks one.
  if (!frame_->GetActiveView() && !document_->Views().empty())
    frame_->SetActiveView(document_->Views().front());
  frame_->OnIdle();
  return true;
}

bool SingleDocTemplate::OpenDocumentFile(const std::string& path) {
  if (!document_ && !NewDocument()) return false;
  if (!document_->OnOpenDocument(path)) return false;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // Stores the path in absolute form with dots resolved by text alone, "/a/b/../c" as "/a/c"; if
  // making it absolute fails, the path as given.
  document_->SetPathName(error ? path : absolute.lexically_normal().string(), true);
  if (frame_) frame_->OnIdle();
  return true;
}

void SingleDocTemplate::DestroyFrame() { frame_.reset(); }

void SingleDocTemplate::DestroyDocument() { document_.reset(); }

}  // namespace vm::afx
