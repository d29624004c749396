// The three panes, as stand-ins until their own behaviour lands: each offers every message to the
// engine first and answers its result when the engine handled it, else the default procedure.
#pragma once

#include "afx/Document.h"
#include "afx/View.h"

namespace trevik {

class EngineView : public vm::afx::View {
 protected:
  intptr_t WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) override;
};

class CNavView : public EngineView {};
class CGraphView : public EngineView {};

// The document pane keeps the left double click for itself.
class CTrevikView : public EngineView {
 protected:
  intptr_t WindowProc(unsigned message, uintptr_t wordParam, intptr_t longParam) override;
};

}  // namespace trevik
