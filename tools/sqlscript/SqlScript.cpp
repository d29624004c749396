// sqlscript OUT.db SCRIPT.sql: builds a new database from a script (the sample's and the tests').
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "afx/Database.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sqlscript OUT.db SCRIPT.sql\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "sqlscript: cannot read %s\n", argv[2]);
    return 1;
  }
  std::ostringstream script;
  script << in.rdbuf();
  const std::string error = vm::afx::BuildDatabase(argv[1], script.str());
  if (!error.empty()) {
    std::fprintf(stderr, "sqlscript: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
