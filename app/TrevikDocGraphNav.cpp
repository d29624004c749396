// CTrevikDoc's side of the graphical navigator: the engine asks for a page's text when it opens a
// "grnav:" name (TrevikDocNavigate.cpp shows a page in the navigator pane).
#include <cstdint>
#include <cstring>

#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "TrevikDoc.h"

namespace trevik {

VmWord CTrevikDoc::OnEngineOpenEntity(VmWord object, VmWord, VmWord a, VmWord b, VmWord) {
  const char* name = reinterpret_cast<const char*>(a);
  CTrevikDoc* doc = Active();
  if (!doc || !doc->graphNavigator_ || !name || std::strncmp(name, "grnav:", 6) != 0) return 0;
  return reinterpret_cast<VmWord>(
      doc->graphNavigator_->ProvidePage(object, name, reinterpret_cast<std::uint32_t*>(b)));
}

}  // namespace trevik
