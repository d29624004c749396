// The three panes, as stand-ins until their own behaviour lands: each offers every message to the
// engine first and answers its result when the engine handled it, else the default procedure.
#pragma once

#include <optional>
#include <string>

#include "afx/Document.h"
#include "afx/View.h"
#include "api/Vellumat.h"

namespace trevik {

class EngineView : public vm::afx::View {
 protected:
  intptr_t WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) override;
};

// The navigator pane: a left press the engine handled hides the graphical navigator's tip; the
// engine's activation of an entry (event 6) opens its section.
class CNavView : public EngineView {
 public:
  CNavView();
  static VmWord OnEngineNavActivate(VmWord window, VmWord event, VmWord entry, VmWord target,
                                    VmWord data);

 protected:
  intptr_t WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) override;
};

class CGraphView : public EngineView {};

// The view the global search loads and queries files in, off screen; it answers the same
// generated texts as the panes.
class CSearchView : public EngineView {
 public:
  CSearchView();
};

// The document type a navigator section title stands for ("Removal" 7, ...), compared with the
// string table's texts ignoring case; none when no title matches.
std::optional<int> SectionTitleType(const std::string& title);

// The document pane keeps the left double click for itself.
class CTrevikView : public EngineView {
 protected:
  intptr_t WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) override;
};

}  // namespace trevik
