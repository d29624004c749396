// Sets an environment variable for one scope and puts the old value (or its absence) back.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vm::test {

class EnvOverride {
 public:
  // A null value unsets the variable for the scope.
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  EnvOverride(const char* name, const std::string& value) : EnvOverride(name, value.c_str()) {}
  EnvOverride(const EnvOverride&) = delete;
  EnvOverride& operator=(const EnvOverride&) = delete;
  ~EnvOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace vm::test
