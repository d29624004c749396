// The document view's jumps (recorded in the history when the view keeps one) and what is visible.
#include "view/DocView.h"

#include "layout/OutputDevice.h"
#include "view/ViewHost.h"

namespace vm {

int32_t DocView::FirstVisiblePos() { return lines_.FirstVisiblePos(); }

bool DocView::IsPosVisible(int32_t position) { return lines_.IsPosVisible(position); }

void DocView::GotoPos(int32_t position) {
  if (!Display()) return;
  if (WaitWhileInUse([this, position] { GotoPos(position); })) return;
  ScopedDocView current(this);
  ViewHost* host = CurrentViewHost();
  if ((flags_ & kRecordsHistory) && host && Document()) host->RecordPlace(Document(), lines_.TopPos());
  lines_.GotoPos(position);
  if (ViewSurface* surface = Surface()) surface->Invalidate();
}

}  // namespace vm
