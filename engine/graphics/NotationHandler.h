// A host's notation handler: the procedures a host registered to draw pictures of one format
// itself, copied from its record (so the host may discard the record, and a procedure that
// re-enters the engine never reads it again). Shared by use count: the cache that keeps it and
// every graphic and placement made by it hold one; the last release deletes it.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "api/Vellumat.h"
#include "core/EntryGuard.h"

namespace vm {


class NotationHandler {
 public:
  // One use, the registration's. The format name is an upper-cased copy of word 0 (none: empty,
  // a name no format has).
  explicit NotationHandler(const VmWord* record);
  NotationHandler(const NotationHandler&) = delete;
  NotationHandler& operator=(const NotationHandler&) = delete;

  void AddUse() { ++uses_; }
  void ReleaseUse() {
    if (--uses_ == 0) delete this;
  }
  uint16_t Uses() const { return uses_; }

  const std::string& FormatName() const { return format_; }
  // The format is the handler's (any letter case).
  bool Serves(const char* format) const;
  bool Has(int word) const { return word > 0 && word < VM_NOTATION_HANDLER_WORDS && words_[word] != 0; }
  VmWord UserData() const { return words_[VM_NH_USER_DATA]; }

  // Calls the procedure of the word with the arguments, each passed as one word; its answer, or
  // 0 when the word is null. A host procedure that throws answers 0.
  template <typename... Args>
  VmWord Call(int word, Args... args) const {
    if (!Has(word)) return 0;
    using Procedure = VmWord (*)(decltype(AsWord(args))...);
    return CallHostProcedure(reinterpret_cast<Procedure>(words_[word]), AsWord(args)...);
  }

 private:
  ~NotationHandler() = default;

  template <typename T>
  static VmWord AsWord(T value) {
    if constexpr (std::is_pointer_v<T>)
      return reinterpret_cast<VmWord>(value);
    else
      return static_cast<VmWord>(value);
  }

  uint16_t uses_ = 1;
  std::string format_;
  VmWord words_[VM_NOTATION_HANDLER_WORDS] = {};
};

// One use of a handler for the holder's lifetime.
class HandlerUse {
 public:
  explicit HandlerUse(NotationHandler& handler) : handler_(handler) { handler_.AddUse(); }
  ~HandlerUse() { handler_.ReleaseUse(); }
  HandlerUse(const HandlerUse&) = delete;
  HandlerUse& operator=(const HandlerUse&) = delete;
  NotationHandler& operator*() const { return handler_; }
  NotationHandler* operator->() const { return &handler_; }

 private:
  NotationHandler& handler_;
};

// A size answered by the host, kept within what pictures can be: widths and heights 1..32767,
// a minimum width 0..32767, a descent 0..height.
void ClampHostSize(VmHostSize& size);
int32_t ClampHostLength(VmWord value);

}  // namespace vm
