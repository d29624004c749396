// The generator of the graphical navigation pages, as a stand-in: it keeps the vehicle's model
// text ("OW_2001") and builds no pages yet, so it has no page to open and no tip to hide.
#pragma once

#include <string>

#include "api/Vellumat.h"

namespace trevik {

class CNavCursor;

class CGraphNavigator {
 public:
  void SetModel(std::string model) { model_ = std::move(model); }
  const std::string& Model() const { return model_; }
  // Takes over the navigator cursor's position.
  void SetCursorFrom(const CNavCursor&) {}
  // The page document for the current position, with a lock for the caller; 0 for none.
  VmHDoc OpenPage() { return 0; }
  // Hides the data tip of the page shown (counted: there is no tip yet).
  void HideTip() { ++tipsHidden_; }
  int TipsHidden() const { return tipsHidden_; }

 private:
  std::string model_;
  int tipsHidden_ = 0;
};

}  // namespace trevik
