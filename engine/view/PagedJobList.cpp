// The paged print jobs of an engine context.
#include "view/PagedJobList.h"

#include "view/PrintDevice.h"
#include "view/PrintDocView.h"

namespace vm {

namespace {

uint64_t NextJobValue() {
  // Far from the small numbers a host might make up.
  static uint64_t last = 0x10000;
  return ++last;
}

}  // namespace

uint64_t PagedJobList::Add(PrintDocView* view) {
  const uint64_t value = NextJobValue();
  jobs_.emplace(value, view);
  return value;
}

PrintDocView* PagedJobList::Find(uint64_t value) const {
  auto found = jobs_.find(value);
  return found != jobs_.end() ? found->second : nullptr;
}

void PagedJobList::End(uint64_t value) {
  PrintDocView* view = Find(value);
  if (!view) return;
  jobs_.erase(value);
  view->Printer()->Destroy();
}

void PagedJobList::EndAll() {
  while (!jobs_.empty()) End(jobs_.begin()->first);
}

}  // namespace vm
