// Choice lists.
#include "core/ChoiceList.h"

#include "core/EngineContext.h"
#include "core/EngineMessages.h"

namespace vm {

namespace {

std::string UntitledName() {
  if (EngineContext* context = CurrentEngineContext()) {
    // The context's default texts are numbered from kTextHotspot, hence the subtraction.
    if (context->HasDefaultText(kTextUntitled - kTextHotspot))
      return context->DefaultText(kTextUntitled - kTextHotspot);
  }
  const char* text = InterfaceText(kTextUntitled);
  // A std::string must not be built from null.
  return text ? text : "";
}

}  // namespace

// Only a null caption gets the untitled name; an empty one stays empty.
ChoiceList::ChoiceList(const char* caption) : caption_(caption ? caption : UntitledName()) {}

void ChoiceList::Append(ChoiceItem* item) {
  InsertAfter(last_, item);
  // The next Append goes after this item, keeping call order.
  last_ = item;
}

}  // namespace vm
