// Test helper: writes where its standard input comes from and its arguments to a file.
// Usage: vm_arg_recorder <output file> [arguments...]
#include <limits.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  char target[PATH_MAX + 1] = {};
  ssize_t length = readlink("/proc/self/fd/0", target, PATH_MAX);
  if (length < 0) length = 0;
  target[length] = '\0';
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  std::fprintf(out, "%s\n", target);
  for (int i = 2; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  return std::fclose(out) == 0 ? 0 : 1;
}
