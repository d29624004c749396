// Both engine libraries load with every symbol resolved at once.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

TEST(LibraryLoad, BothEngineLibrariesLoadWithAllSymbolsResolved) {
  for (const char* name : {"libVMENGW21.so", "libVMENGJ21.so"}) {
    std::string path = std::string(VM_BIN_DIR) + "/" + name;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << name << ": " << dlerror();
    EXPECT_EQ(dlclose(handle), 0) << name;
  }
}
