// The generator of the graphical navigation pages, as a stand-in: it keeps the vehicle's model
// text ("OW_2001") and builds no pages yet.
#pragma once

#include <string>

namespace trevik {

class CGraphNavigator {
 public:
  void SetModel(std::string model) { model_ = std::move(model); }
  const std::string& Model() const { return model_; }

 private:
  std::string model_;
};

}  // namespace trevik
