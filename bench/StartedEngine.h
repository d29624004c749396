// What the benchmarks that run the whole engine in-process share: the engine started as a host
// starts it (real fonts, 96 dpi, off-screen painting), documents parsed through its catalog, and
// headless windows whose messages go to the engine's window hook.
#pragma once

#include <memory>
#include <string>

#include "api/Vellumat.h"
#include "context/EngineContext.h"
#include "sgml/parser/SgmlParser.h"
#include "wnd/Window.h"

namespace vm {
class SgmlDoc;
class WebImpl;
}  // namespace vm

namespace bench {

// Starts the engine under the program's name; false, with nothing left to stop, when it did not
// start.
bool StartEngine(const char* name);
void StopEngine();

vm::EngineContext& Context();
// The file parsed into the model through the engine's catalog; the parser holds the document.
std::unique_ptr<vm::SgmlParser> Parse(const std::string& path);

// The document of a VmLoadDoc of the file (its handle in *handle), or none: the program's name
// and "the document did not load" go to standard error and the engine is stopped.
vm::SgmlDoc* LoadDocument(const char* name, const std::string& path, VmWord* handle);
// The web a host makes with VmNewWeb at the path (its handle in *handle), in editing; none as
// above ("the web was not made").
vm::WebImpl* NewEditedWeb(const char* name, const std::string& path, const char* webName,
                          VmWord* handle);
// The web behind a web handle, or none.
vm::WebImpl* WebOf(VmWord handle);

// A visible headless window of the size whose messages the engine handles.
vm::wnd::WindowHandle NewViewWindow(int width, int height);
// The whole window invalidated and painted now.
void Paint(vm::wnd::WindowHandle window);

}  // namespace bench
