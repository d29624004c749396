// The global search's progress box (dialog 187 "Searching..."): which file of how many is being
// searched, and Cancel. While it shows, the program's windows are repainted whenever the search
// gives them a turn, and take no other input: the search cannot be started again or its window
// closed under it.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "dlg/DialogModel.h"

namespace trevik {

vm::dlg::DialogTemplate SearchProgressTemplate();

class SearchProgress : public vm::dlg::DialogListener {
 public:
  // The windows get a turn at least this often while the caller calls Pump that often.
  static constexpr std::chrono::milliseconds kTurn{100};

  explicit SearchProgress(size_t files);
  ~SearchProgress() override;
  SearchProgress(const SearchProgress&) = delete;
  SearchProgress& operator=(const SearchProgress&) = delete;

  // Shows file `index` (from 0) and its name and gives the windows their turn; false once the
  // user has cancelled.
  bool Step(size_t index, const std::string& name);
  // The windows' turn when the last was kTurn ago or longer; false once the user has cancelled.
  bool Pump();
  bool Cancelled() const { return cancelled_; }

 private:
  void Turn();
  void OnNotify(int, int) override { cancelled_ = true; }

  vm::dlg::DialogModel model_;
  size_t files_;
  bool cancelled_ = false;
  std::chrono::steady_clock::time_point lastTurn_;
};

}  // namespace trevik
