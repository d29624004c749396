// The processor time this process has used so far (user and system), in seconds: what a screen
// test compares over a stretch in which the program should be idle.
#pragma once

#include <sys/resource.h>

namespace vm::test {

inline double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace vm::test
