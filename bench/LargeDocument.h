// The large generated document the parse, search and compiled-document benchmarks share.
#pragma once

#include <string>

namespace bench {

// The document at $TMPDIR/vm-parse-bench-large.sgm (or /tmp), written with gen_large_sgml when it
// is missing; empty when it could not be written.
std::string EnsureLargeDocument();

// A document named as the first argument (taken out of argv), else the large document.
std::string DocumentArgument(int& argc, char** argv);

}  // namespace bench
