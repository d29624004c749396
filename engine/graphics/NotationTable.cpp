// Format keys by name.
#include "graphics/NotationTable.h"

namespace vm {

class NotationTable::NamedFormat final : public FormatKey {
 public:
  explicit NamedFormat(std::string name) : name_(std::move(name)) {}
  const char* Text() const override { return name_.c_str(); }

 private:
  std::string name_;
};

NotationTable::NotationTable() = default;
NotationTable::~NotationTable() = default;

const FormatKey* NotationTable::InternFormat(const char* name) {
  if (!name) return nullptr;
  auto at = formats_.find(std::string_view(name));
  if (at == formats_.end())
    at = formats_.emplace(name, std::make_unique<NamedFormat>(name)).first;
  return at->second.get();
}

}  // namespace vm
