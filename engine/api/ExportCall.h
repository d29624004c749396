// Calling an export through its address, its argument count and its result kind, with every
// argument a word: what tests and the test host do when they walk the export list. Each call goes
// through a function type with exactly the export's argument count and result kind.
#pragma once

#include <cstddef>
#include <utility>

#include "VmExportRows.h"
#include "api/Vellumat.h"

namespace vm {

namespace detail {

template <std::size_t>
using Word = VmWord;

template <typename Result, std::size_t... I>
Result CallWithWords(void (*address)(), const VmWord* args, std::index_sequence<I...>) {
  using Function = Result (*)(Word<I>...);
  return reinterpret_cast<Function>(address)(args[I]...);
}

template <std::size_t N>
VmWord CallExportOfArity(void (*address)(), ExportResult result, const VmWord* args) {
  switch (result) {
    case ExportResult::kNone:
      CallWithWords<void>(address, args, std::make_index_sequence<N>());
      return 0;
    case ExportResult::kText:
      return reinterpret_cast<VmWord>(
          CallWithWords<const char*>(address, args, std::make_index_sequence<N>()));
    case ExportResult::kWord:
      break;
  }
  return CallWithWords<VmWord>(address, args, std::make_index_sequence<N>());
}

template <std::size_t... N>
VmWord CallExportDispatch(void (*address)(), int count, ExportResult result, const VmWord* args,
                          std::index_sequence<N...>) {
  VmWord answer = 0;
  ((count == static_cast<int>(N) ? (answer = CallExportOfArity<N>(address, result, args), true)
                                 : false) ||
   ...);
  return answer;
}

}  // namespace detail

// The most argument words an export takes.
inline constexpr int kMaxExportArgs = 11;

// Calls the export at address with count words from args (count at most kMaxExportArgs); a text
// result is answered as its address, no result as 0.
inline VmWord CallExport(void (*address)(), int count, ExportResult result, const VmWord* args) {
  return detail::CallExportDispatch(address, count, result, args,
                                    std::make_index_sequence<kMaxExportArgs + 1>());
}

}  // namespace vm
