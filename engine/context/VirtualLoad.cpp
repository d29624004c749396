// Virtual-file loads.
#include "context/VirtualLoad.h"

#include <memory>
#include <string>

#include "context/HostContext.h"
#include "context/LibraryGlobals.h"
#include "context/VirtualFileEntry.h"
#include "sgml/resources/ExtId.h"

namespace vm {
namespace {

const char* FamilyTag(VirtualFamily family) {
  switch (family) {
    case VirtualFamily::kDtd: return "DTD";
    case VirtualFamily::kDoc: return "DOC";
    case VirtualFamily::kSsh: return "SSH";
    case VirtualFamily::kNav: return "NAV";
    case VirtualFamily::kWeb: return "WEB";
  }
  return "DOC";
}

std::string VirtualName(const char* prefix, VirtualFamily family, const char* given) {
  if (given) return given;
  int32_t number = Library().virtualNameCounter++;
  return std::string(prefix) + FamilyTag(family) + std::to_string(number) + ".RAM";
}

// Runs the load with the entry registered in the table, unless one of that name is there.
VmWord LoadThroughEntry(HostContext& host, OwningHashTable& table,
                        std::unique_ptr<VirtualFileEntry> entry, const char* publicId,
                        const VirtualFileLoader& load) {
  CountedRef<ExtId> id = ExtId::Make(host.GetCatalog(), nullptr, nullptr, entry->Name().c_str(),
                                     publicId);
  VirtualFileEntry* inserted = nullptr;
  if (!table.Find(entry->Name().data(), entry->Name().size())) {
    inserted = entry.get();
    table.Insert(std::move(entry));
  }
  // A nested load under the same name found the outer entry in place and removes nothing, so
  // the outer load still reads its own text when the inner one returns.
  struct Removal {
    OwningHashTable& table;
    VirtualFileEntry* entry;
    ~Removal() {
      if (entry && table.Find(entry->KeyText(), entry->KeyLength()) == entry)
        delete table.RemoveRecord(entry);
    }
  } removal{table, inserted};
  return load(id.Get());
}

}  // namespace

VmWord LoadVirtualText(HostContext& host, VirtualFamily family, const char* text,
                       const char* name, const char* publicId, const VirtualFileLoader& load) {
  if (!text) return 0;
  auto entry = std::make_unique<MemTextEntry>(VirtualName("VM-TEXT:\\", family, name), text);
  return LoadThroughEntry(host, host.MemTexts(), std::move(entry), publicId, load);
}

VmWord LoadVirtualProc(HostContext& host, VirtualFamily family, VmReadProc proc, VmWord data,
                       const char* name, const char* publicId, const VirtualFileLoader& load) {
  if (!proc) return 0;
  auto entry =
      std::make_unique<ProcTextEntry>(VirtualName("VM-PROC:\\", family, name), proc, data);
  return LoadThroughEntry(host, host.ProcTexts(), std::move(entry), publicId, load);
}

}  // namespace vm
