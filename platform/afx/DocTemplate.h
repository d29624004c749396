// The single-document template: the factories of document, frame and view under one resource id,
// and the new-document and open-file processing.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vm::afx {

class Document;
class FrameWnd;
class View;

class SingleDocTemplate {
 public:
  using DocumentFactory = std::function<std::unique_ptr<Document>()>;
  using FrameFactory = std::function<std::unique_ptr<FrameWnd>()>;
  using ViewFactory = std::function<std::unique_ptr<View>()>;

  SingleDocTemplate(unsigned resourceId, DocumentFactory document, FrameFactory frame,
                    ViewFactory view);
  ~SingleDocTemplate();

  unsigned ResourceId() const { return resourceId_; }
  const ViewFactory& MakeView() const { return makeView_; }
  Document* GetDocument() const { return document_.get(); }
  FrameWnd* GetFrame() const { return frame_.get(); }

  // New-document processing: makes the document (titled "Untitled"), the frame (constructor,
  // then creation), runs OnNewDocument and the views' initial update. False when a step failed.
  bool NewDocument();
  // Opens the file into the document (made first when there is none); on success the path name
  // becomes the file's and joins the recent-file list.
  bool OpenDocumentFile(const std::string& path);

  // The frame goes first (its destructor may still call on the document), then the document.
  void DestroyFrame();
  void DestroyDocument();

 private:
  unsigned resourceId_;
  DocumentFactory makeDocument_;
  FrameFactory makeFrame_;
  ViewFactory makeView_;
  std::unique_ptr<Document> document_;
  std::unique_ptr<FrameWnd> frame_;
};

}  // namespace vm::afx
