// The installed current device.
#include "layout/CurrentDevice.h"

namespace vm {

namespace {

CurrentDevice*& Installed() {
  static CurrentDevice* device = nullptr;
  return device;
}

}  // namespace

CurrentDevice& TheCurrentDevice() {
  static CurrentDevice none;
  return Installed() ? *Installed() : none;
}

void InstallCurrentDevice(CurrentDevice* device) { Installed() = device; }

}  // namespace vm
