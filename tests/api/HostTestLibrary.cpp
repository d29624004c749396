// A library that answers the compatibility query and exports nothing else: what a host meets
// when it loads an engine of another interface. HOST_TEST_CMPTL_NO is the number it answers.
extern "C" {

static const char* CompatibilityNumber() { return HOST_TEST_CMPTL_NO; }

__attribute__((alias("CompatibilityNumber"), visibility("default"), used))
const char* _VmGetCmptlNo_0();

}
