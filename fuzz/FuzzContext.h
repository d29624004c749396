// An engine context for fuzz targets: every name below "/fuzz/" opens as the input's bytes, and
// nothing else opens, so includes come back to the same input and no real file is ever read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "context/EngineContext.h"
#include "view/Dlg.h"

namespace vm::fuzz {

class FuzzContext : public EngineContext {
 public:
  // Becomes the current context, with empty CATALOG and ENTITYRC lists; both go again after.
  FuzzContext(const uint8_t* data, size_t size);
  ~FuzzContext() override;

  std::unique_ptr<InStream> OpenInput(ExtId* entity, const char* path) override;
  std::unique_ptr<OutSink> OpenOutput(ExtId* entity, const char* path) override;

  const char* GetTempHome() override { return "/fuzz/tmp"; }
  DocView* ShowFormatted(SgmlDoc*, ElemNode*, DisplayNode*, int32_t, int) override {
    return nullptr;
  }
  DocView* ShowRange(SgmlDoc*, ElemNode*, SgmlDoc*, int32_t, int32_t, int) override {
    return nullptr;
  }
  void LaunchCommand(const std::vector<std::string>&) override {}
  int ShowGraphicRegion(SgmlDoc*, ExtId*, const GraphicRegion*) override { return 0; }
  Dlg* NewPrintDlg() override { return nullptr; }
  int RunDlg(VmWord, Dlg* dialog) override {
    if (dialog) dialog->Release();
    return 0;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  CoreContext* previous_;
};

}  // namespace vm::fuzz
