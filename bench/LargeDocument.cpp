/*
 * Picks a benchmark's input: the path given first on the command line, else a generated file kept
 * in the temporary directory between runs.
 */
#include "LargeDocument.h"

#include <cstdio>
#include <cstdlib>

#include "ChildProcess.h"

namespace bench {

std::string EnsureLargeDocument() {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vm-parse-bench-large.sgm";
  // A non-empty file is reused unchecked; delete it to force regeneration.
  if (FileSize(path) <= 0) {
    std::printf("writing %s with gen_large_sgml\n", path.c_str());
    ChildResult gen = Spawn({BinDir() + "/gen_large_sgml", path});
    if (!gen.ran || gen.status != 0) return {};
  }
  return path;
}

std::string DocumentArgument(int& argc, char** argv) {
  if (argc > 1 && argv[1][0] != '-') {
    std::string path = Absolute(argv[1]);
    // With argc 3, argv[2] moves to argv[1] and argc becomes 2, so later flag parsing doesn't meet
    // the path.
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    --argc;
    return path;
  }
  return EnsureLargeDocument();
}

}  // namespace bench
