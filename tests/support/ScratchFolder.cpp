// Per-test scratch folders.
#include "support/ScratchFolder.h"

#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace vm::test {

ScratchFolder::ScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vmtest-XXXXXX";
  // mkdtemp fills in the X's in place; path_ is set only once the folder exists.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // Errors are dropped because a destructor must not throw; a failed increment turns the iterator
  // into the end iterator and so ends the loop.
  std::error_code ignored;
  // Tests may leave read-only folders behind; make everything removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // is_directory and permissions both follow links, so without the symlink test a link could
    // change the mode of a folder outside this one.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vm::test
