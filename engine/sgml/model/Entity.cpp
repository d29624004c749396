// Entities and internal entities.
#include "sgml/model/Entity.h"

#include <cstring>

#include "sgml/model/SgmlTables.h"

namespace vm {

// Supplies the table key of entities and builds internal ones, whose text is wrapped in markup
// delimiters when first declared and carried over as stored when cloned.
const char* Entity::KeyText() const { return GetName(); }
size_t Entity::KeyLength() const { return std::strlen(GetName()); }

namespace {

std::string Wrap(int type, const char* text) {
  // A PI with text "foo" is stored as "<?foo>", while CDATA falls to the default and stays as it
  // is. The text must not be null in any case.
  switch (type) {
    case kReservedPi: return std::string("<?") + text + ">";
    case kReservedStarttag: return std::string("<") + text + ">";
    case kReservedEndtag: return std::string("</") + text + ">";
    case kReservedMs: return std::string("<![") + text + "]]>";
    case kReservedMd: return std::string("<!") + text + ">";
    default: return text;
  }
}

}  // namespace

InternalEntity::InternalEntity(const char* name, int type, const char* text)
    : name_(name), type_(static_cast<uint8_t>(type)), text_(Wrap(type, text)) {}

InternalEntity::InternalEntity(StoredTag, const char* name, int type, const char* storedText)
    : name_(name), type_(static_cast<uint8_t>(type)), text_(storedText) {}

Entity* InternalEntity::CloneAs(const char* name) const {
  // Passing kStored skips Wrap; otherwise a cloned STARTTAG text "<p>" would turn into "<<p>>".
  return new InternalEntity(kStored, name, type_, text_.c_str());
}

}  // namespace vm
