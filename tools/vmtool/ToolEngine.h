// The engine started in-process as a host starts it, for the commands that show a document in a
// view window, and the formatted display such a view shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ToolSupport.h"

namespace vm {
class DisplayNode;
}  // namespace vm

namespace vmtool {

// Starts the library and the engine through the host's start-up export: the tool's folder is the
// engine home, so the shipped catalog and ENTITYRC apply; an ENTITYRC named here is the start
// argument, and each catalog is pushed as a host pushes them. Engine messages go to standard
// error. Stops the engine and the library when it goes.
class ToolEngine {
 public:
  ToolEngine(const char* title, const std::vector<std::string>& catalogs, const std::string& entityRc);
  ~ToolEngine();
  ToolEngine(const ToolEngine&) = delete;
  ToolEngine& operator=(const ToolEngine&) = delete;

  bool Started() const { return started_; }
  // False, with the reason on standard error, when no font can be made: every text the command
  // draws would be missing from its output.
  static bool FontsUsable(const char* command);

 private:
  bool started_ = false;
};

// A document loaded with the code `vmtool boxes` uses and a display of its root formatted with
// the named style sheet, else the document's own association. Let go before the engine stops.
class ShownDocument {
 public:
  ShownDocument() = default;
  ~ShownDocument();
  ShownDocument(const ShownDocument&) = delete;
  ShownDocument& operator=(const ShownDocument&) = delete;

  // False, with the reason on standard error, when the document or the style sheet cannot be had.
  // The display shows tags and instructions as the options ask (DocDisplay's option bits).
  bool Load(const char* document, const char* sheet, uint32_t options = 0);
  // The document's navigator display over the navigator file, with the expansion of
  // ApplyNavExpansion.
  bool LoadNavigator(const char* navigator, const char* document, const char* sheet,
                     const std::string& expand);
  // Hands the display's use to the caller (a view takes it); none after the first call.
  vm::DisplayNode* TakeDisplay();
  vm::SgmlDoc* Document() const { return loaded_.document.Get(); }

 private:
  DocumentWithSheet loaded_;
  vm::DisplayNode* display_ = nullptr;
};

}  // namespace vmtool
