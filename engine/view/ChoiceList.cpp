// Choice lists.
#include "view/ChoiceList.h"

#include "view/ViewHost.h"

namespace vm {

namespace {

// Appends items behind a remembered last one, without walking the list, and gives a list without a
// caption the host's untitled text, or a fixed one without a host.
std::string UntitledName() {
  ViewHost* host = CurrentViewHost();
  return host ? host->UntitledText() : "<untitled>";
}

}  // namespace

ChoiceList::ChoiceList(const char* caption) : caption_(caption ? caption : UntitledName()) {}

void ChoiceList::Append(ChoiceItem* item) {
  InsertAfter(last_, item);
  last_ = item;
}

}  // namespace vm
