// Reporting and throwing fatal engine errors.
#include "core/EngineFatal.h"

#include "core/CoreContext.h"

namespace vm {

// Shows a fatal message first and throws second, so the report is made before unwinding starts and
// while a text argument still has its owner.
EngineFatalError::EngineFatalError(int number, intptr_t argument)
    : std::runtime_error("fatal engine error " + std::to_string(number)),
      number_(number),
      argument_(argument) {}

// A null text is kept as an empty one, since std::string cannot be built from null.
EngineFatalError::EngineFatalError(int number, const char* text)
    : std::runtime_error("fatal engine error " + std::to_string(number)),
      number_(number),
      hasText_(true),
      text_(text ? text : "") {}

void EngineFatal(int number, intptr_t argument) {
  ShowEngineMessage(number, argument);
  throw EngineFatalError(number, argument);
}

void EngineFatalWithText(int number, const char* text) {
  ShowEngineMessage(number, reinterpret_cast<intptr_t>(text));
  throw EngineFatalError(number, text);
}

}  // namespace vm
