// What the vmtool commands share.
#include "ToolSupport.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "context/EngineMessageTexts.h"
#include "sgml/parser/ParseMessages.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/parser/SdataMap.h"

namespace vmtool {

using namespace vm;

// Asks each catalog in turn; the last one with the caller's fallback.
CountedRef<StorageName> CatalogSequence::ResolvePublic(const char* publicId, int fallback) {
  for (size_t i = 0; i < catalogs.size(); ++i) {
    bool last = i + 1 == catalogs.size();
    if (auto found = catalogs[i]->ResolvePublic(publicId, last ? fallback : 0)) return found;
  }
  return {};
}

CountedRef<StorageName> CatalogSequence::ResolveEntity(const char* name, int parameter,
                                                       int fallback) {
  for (size_t i = 0; i < catalogs.size(); ++i) {
    bool last = i + 1 == catalogs.size();
    if (auto found = catalogs[i]->ResolveEntity(name, parameter, last ? fallback : 0))
      return found;
  }
  return {};
}

CountedRef<StorageName> CatalogSequence::ResolveDoctype(const char* name, int fallback) {
  for (size_t i = 0; i < catalogs.size(); ++i) {
    bool last = i + 1 == catalogs.size();
    if (auto found = catalogs[i]->ResolveDoctype(name, last ? fallback : 0)) return found;
  }
  return {};
}

std::string Absolute(const char* path) {
  char buffer[PATH_MAX];
  return realpath(path, buffer) ? std::string(buffer) : std::string(path);
}

int Report(const VmParseRecord* record, VmWord) {
  if (record->number == HostSgmlParser::kProgress) return 1;
  std::fprintf(stderr, "%c%ld %s:%ld %s\n", record->severity ? 'E' : 'W',
               static_cast<long>(record->number), reinterpret_cast<const char*>(record->location),
               static_cast<long>(record->position),
               vm::ParseMessageText(static_cast<int>(record->number),
                                reinterpret_cast<const char*>(record->text))
                   .c_str());
  return 1;
}

std::string ToolFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "./";
  std::string folder = self.parent_path().string();
  return folder + "/";
}

void ToolContext::UseHomeResolvers(const std::vector<std::string>& catalogs,
                                   const std::string& entityRc) {
  std::string home = ToolFolder();
  homeCatalogs_ = MakeCounted<CatalogSequence>();
  for (const std::string& path : catalogs)
    homeCatalogs_->catalogs.push_back(std::make_unique<Catalog>(Absolute(path.c_str()).c_str()));
  std::string homeCatalog = home + "catalog/catalog";
  if (std::filesystem::exists(homeCatalog))
    homeCatalogs_->catalogs.push_back(std::make_unique<Catalog>(homeCatalog.c_str()));
  std::string rcPath = entityRc.empty() ? home + "entityrc/entityrc" : Absolute(entityRc.c_str());
  homeEntityRc_ = MakeCounted<EntityRc>(homeCatalogs_.Get(), rcPath.c_str());
  homeEntityRc_->Load();
  UseResolvers(homeCatalogs_.Get(), homeEntityRc_.Get());
  if (DocLoader* loader = GetDocLoader())
    loader->SetResolvers(homeCatalogs_.Get(), homeEntityRc_.Get());
}

ToolContext::ToolContext() : EngineContext("/"), previous_(CurrentContext()) {
  const char* tmp = std::getenv("TMPDIR");
  tempHome_ = tmp && *tmp ? tmp : "/tmp";
  while (tempHome_.size() > 1 && tempHome_.back() == '/') tempHome_.pop_back();
  SetCurrentContext(this);
  CompleteSetup();
}

void ToolContext::UseSdataDir(const std::string& sdataDir) {
  // Made while current: a map that cannot be compiled beside itself compiles into the temporary
  // home, and compile messages reach ShowMessage.
  if (!sdataDir.empty())
    sdataMap_ = std::make_unique<SdataMap>(sdataDir + "/sdata.map", sdataDir + "/sdata.mpc");
}

ToolContext::~ToolContext() { SetCurrentContext(previous_); }

int ToolContext::ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3,
                             intptr_t arg4) {
  std::optional<std::string> text = FormatEngineMessage(number, arg1, arg2, arg3, arg4);
  if (text) std::fprintf(stderr, "vmtool: engine message %d: %s\n", number, text->c_str());
  else std::fprintf(stderr, "vmtool: engine message %d\n", number);
  return 0;
}

}  // namespace vmtool
