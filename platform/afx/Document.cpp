/*
 * Holds a document's views, title and path, and passes title and recent-file changes on to the
 * current application when there is one. The views are not owned: AddView and RemoveView change
 * the list and the view's document_ together, and the destructor clears the pointers of views
 * still joined.
 */
#include "afx/Document.h"

#include <algorithm>
#include <fstream>

#include "afx/App.h"
#include "afx/View.h"
#include "sys/MessageBox.h"
#include "sys/PathMapping.h"

namespace vm::afx {

Document::~Document() {
  for (View* view : views_) view->document_ = nullptr;
}

bool Document::OnOpenDocument(const std::string& path) {
  std::optional<std::string> mapped = sys::MapFilePath(path);
  std::ifstream file;
  if (mapped) file.open(*mapped, std::ios::binary);
  if (!mapped || !file) {
    if (App* app = App::Current())
      app->MessageBox("Failed to open document.", sys::kMbOk | sys::kMbIconError);
    return false;
  }
  return true;
}

void Document::AddView(View* view) {
  if (!view || std::find(views_.begin(), views_.end(), view) != views_.end()) return;
  views_.push_back(view);
  view->document_ = this;
}

void Document::RemoveView(View* view) {
  std::erase(views_, view);
  // The back pointer is cleared only while it names this document, since the view may have joined
  // another.
  if (view && view->document_ == this) view->document_ = nullptr;
}

void Document::SetTitle(std::string title) {
  title_ = std::move(title);
  if (App* app = App::Current()) app->DocumentTitleChanged();
}

void Document::SetPathName(const std::string& path, bool addToRecent) {
  pathName_ = path;
  size_t slash = path.find_last_of('/');
  // "/data/a.txt" gives the title "a.txt"; a path without a slash is the title whole.
  SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
  if (addToRecent)
    if (App* app = App::Current()) app->AddToRecentFileList(path);
}

}  // namespace vm::afx
