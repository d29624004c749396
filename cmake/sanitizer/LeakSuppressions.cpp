// Leaks LeakSanitizer does not report in sanitizer builds: each is a library's own, once per process.
//
// fontconfig 2.14 loses a block while it parses its configuration files, before any caller can
// free anything.

extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

// Quiet about the suppressions it used: tests compare what programs print.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "print_suppressions=0";
}
