// A resource module for the viewer's tests: it gives the application title "other" and nothing
// else, so every other resource still comes from the program.
extern "C" __attribute__((visibility("default"))) const char* AfxResourceString(unsigned id) {
  return id == 57344 ? "other" : nullptr;
}
