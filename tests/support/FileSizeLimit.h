// Lowers this process's file-size limit for a test, so that writes fail partway.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace vm::test {

// SIGXFSZ is ignored meanwhile, so a write past the limit fails (EFBIG) instead of killing the
// test. The limit (which binds root too) and the signal's handling are put back afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_;
  sighandler_t oldHandler_;
};

}  // namespace vm::test
