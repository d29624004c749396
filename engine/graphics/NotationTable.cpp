// Notation rules and format keys.
#include "graphics/NotationTable.h"

#include <cstring>

#include "core/EngineGlobals.h"
#include "graphics/GraphicCache.h"
#include "sgml/model/Entity.h"
#include "sgml/model/Notation.h"

namespace vm {

// Turns a notation into a format key by walking an ordered list of rules. The constructor feeds
// the built-in rows through SetRule, the same entry a host uses, so both share one list kept in
// falling order of specificity, and FindFormat takes the first match. Names and identifiers are
// interned before they are compared, so a match is a comparison of atom pointers. Rules point to
// keys owned by formats_; nothing takes a key out of it, so a key stays good after its rule is
// replaced or erased.
class NotationTable::NamedFormat final : public FormatKey {
 public:
  explicit NamedFormat(std::string name) : name_(std::move(name)) {}
  const char* Text() const override { return name_.c_str(); }

 private:
  std::string name_;
};

// A marker address that is compared and never read. Code that takes a pattern text must test for
// it before using the pointer as a string, as MakePattern does.
const char* const NotationTable::kPatternAny = reinterpret_cast<const char*>(1);

namespace {

struct BuiltinRule {
  const char* format;
  const char* text;  // the notation's name in the first rows, its public identifier after
};

// Rows below this index are matched by name, the rest by public identifier. A new name row belongs
// in the first block and raises both this count and the table's size; otherwise the last name row
// would be loaded as a public identifier.
constexpr int kRowsByName = 22;
constexpr BuiltinRule kBuiltinRules[NotationTable::kBuiltinRules] = {
    {"BMP", "BMP"}, {"XPM", "XPM"}, {"XBM", "XBM"}, {"WMF", "WMF"}, {"CGM", "CGM"},
    {"RGR", "GIF"}, {"RGR", "PBM"}, {"RGR", "JPG"}, {"RGR", "JPEG"}, {"RGR", "PNG"},
    {"RGR", "TIF"}, {"RGR", "TIFF"}, {"RGR", "FAX"}, {"RGR", "CALS"}, {"RGR", "GROUP4"},
    {"RGR", "CCITT4"}, {"RGR", "CCITTG4"}, {"RGR", "GROUP3"}, {"RGR", "CCITT3"},
    {"RGR", "CCITTG3"}, {"RGR", "EPS"}, {"RGR", "RGR"},
    {"BMP", "+//ISBN 0-7923-9432-1::GRAPHIC NOTATION//NOTATION MICROSOFT WINDOWS BITMAP//EN"},
    {"XBM", "+//ISBN 0-7923-9432-1::GRAPHIC NOTATION//NOTATION MIT X CONSORTIUM BITMAP//EN"},
    {"XPM", "+//ISBN 0-7923-9432-1::GRAPHIC NOTATION//NOTATION MIT X CONSORTIUM COLOR BITMAP//EN"},
    {"WMF", "+//ISBN 0-7923-9432-1::GRAPHIC NOTATION//NOTATION MICROSOFT WINDOWS METAFILE//EN"},
    {"CGM", "+//ISBN 0-7923-9432-1::GRAPHIC NOTATION//NOTATION ANSI/ISO COMPUTER GRAPHICS METAFILE//EN"},
    {"RGR", "+//ISBN 0-7923-9432-1::GRAPHIC NOTATION//NOTATION COMPUSERVE GRAPHIC INTERCHANGE FORMAT//EN"},
    {"RGR", "+//ISBN 0-7923-9432-1::GRAPHIC NOTATION//NOTATION JEF POSKANZER PORTABLE BIT MAP//EN"},
    {"RGR", "+//ISBN 0-7923-9432-1::GRAPHIC NOTATION//NOTATION JOINT PHOTOGRAPHIC EXPERTS GROUP RASTER//EN"},
    {"RGR", "+//ISBN 0-7923-9432-1::GRAPHIC NOTATION//NOTATION ALDUS/MICROSOFT TAGGED INTERCHANGE FILE FORMAT//EN"},
    {"RGR", "-//ALDUS//NOTATION TAGGED IMAGE FILE FORMAT//EN"},
    {"RGR", "ISO 12083:1993//NOTATION TIFF-1//EN"},
    // Both spellings of facsimile are in use; each is a rule.
    {"RGR", "-//USA-DOD//NOTATION CCITT GROUP 4 FASCIMILE//EN"},
    {"RGR", "-//USA-DOD//NOTATION CCITT GROUP 4 FASCIMILE TYPE 1 UNTILED RASTER//EN"},
    {"RGR", "-//USA-DOD//NOTATION CCITT GROUP 4 FASCIMILE TYPE 2 TILED RASTER//EN"},
    {"RGR", "-//USA-DOD//NOTATION CCITT GROUP 4 FACSIMILE//EN"},
    {"RGR", "-//USA-DOD//NOTATION CCITT GROUP 4 FACSIMILE TYPE 1 UNTILED RASTER//EN"},
    {"RGR", "-//USA-DOD//NOTATION CCITT GROUP 4 FACSIMILE TYPE 2 TILED RASTER//EN"},
    {"RGR", "+//ISBN 0-7923-9432-1::GRAPHIC NOTATION//NOTATION ADOBE SYSTEMS ENCAPSULATED POSTSCRIPT//EN"},
    {"RGR", "-//ADOBE//NOTATION ENCAPSULATED POSTSCRIPT//EN"},
    {"RGR", "+//ISBN 0-201-18127-4::ADOBE//NOTATION POSTSCRIPT LANGUAGE REFERENCE MANUAL//EN"},
    {"RGR", "-//MEROK INFORMATION AB//NOTATION VELLUMAT RASTER GRAPHICS//EN"},
};

// Null gives an empty reference. Absence is stored this way for rules and for notations alike, so
// absent equals absent in Matches.
CountedRef<Atom> InternValue(const char* text) {
  if (!text) return {};
  return Atom::Intern(EngineNameTable(), text);
}

}  // namespace

NotationTable::NotationTable() {
  for (int row = 0; row < kBuiltinRules; ++row) {
    const BuiltinRule& rule = vm::kBuiltinRules[row];
    // Name rows demand an absent public identifier and so weigh 1 + 4 = 5; the others weigh 4 and
    // land behind them. A notation named GIF that has a public identifier is therefore not matched
    // by its name here, but judged by that identifier.
    if (row < kRowsByName)
      SetRule(rule.format, rule.text, kPatternAny, kPatternAbsent);
    else
      SetRule(rule.format, kPatternAny, kPatternAny, rule.text);
  }
}

NotationTable::~NotationTable() = default;

const FormatKey* NotationTable::InternFormat(const char* name) {
  if (!name) return nullptr;
  auto at = formats_.find(std::string_view(name));
  if (at == formats_.end())
    at = formats_.emplace(name, std::make_unique<NamedFormat>(name)).first;
  return at->second.get();
}

NotationTable::Pattern NotationTable::MakePattern(const char* text) {
  Pattern pattern;
  if (text == kPatternAny)
    pattern.any = true;
  else if (text != kPatternAbsent)
    pattern.atom = InternValue(text);
  return pattern;
}

void NotationTable::SetRule(const char* format, const char* name, const char* systemId,
                            const char* publicId) {
  const FormatKey* key = InternFormat(format);
  Rule rule{key, MakePattern(name), MakePattern(systemId), MakePattern(publicId)};
  for (auto at = rules_.begin(); at != rules_.end(); ++at) {
    // Equal patterns have equal weight, so a replaced format can keep its place in the list. The
    // erase ends the iterator's life, which is why the function returns without another step of
    // the loop.
    if (at->name == rule.name && at->systemId == rule.systemId && at->publicId == rule.publicId) {
      if (key)
        at->format = key;
      else
        rules_.erase(at);
      return;
    }
  }
  // Removing a rule that is not there does nothing. This also keeps rules without a format out of
  // the list, which RuleTexts relies on when it reads each format's text.
  if (!key) return;
  const int specificity = rule.Specificity();
  auto at = rules_.begin();
  // Among equals the older rule stays ahead, except at weight 7, where the newest goes first. A
  // host rule for GIF with any system and public identifier weighs 1 and lands last, so the
  // built-in GIF rule still wins when the public identifier is absent; replacing that one takes
  // its exact patterns.
  if (specificity < 7)
    while (at != rules_.end() && at->Specificity() >= specificity) ++at;
  rules_.insert(at, std::move(rule));
}

const FormatKey* NotationTable::FindFormat(const Notation* notation) {
  // Without a notation every value is absent: a host rule of absent patterns still matches.
  const char* systemId = notation ? notation->GetSystemId() : nullptr;
  // The local references hold the atoms while the loop compares their raw pointers.
  const CountedRef<Atom> name = InternValue(notation ? notation->Name() : nullptr);
  const CountedRef<Atom> publicId = InternValue(notation ? notation->GetPublicId() : nullptr);
  const CountedRef<Atom> system = InternValue(systemId && *systemId ? systemId : nullptr);
  for (const Rule& rule : rules_)
    if (rule.name.Matches(name.Get()) && rule.systemId.Matches(system.Get()) &&
        rule.publicId.Matches(publicId.Get()))
      return rule.format;
  return nullptr;
}

// A null entity gives none at once, while an entity whose notation is null is still looked up and
// can match a rule of absent patterns.
const FormatKey* NotationTable::FindEntityFormat(const Entity* entity) {
  return entity ? FindFormat(entity->GetNotation()) : nullptr;
}

const FormatKey* NotationTable::FindInlineFormat(const Notation* notation, GraphicCache& cache) {
  const FormatKey* format = FindFormat(notation);
  return format && cache.CanBeInline(format->Text()) ? format : nullptr;
}

std::vector<std::string> NotationTable::RuleTexts() const {
  // The wildcard is tested first because its atom is empty too. The first built-in row reads "BMP
  // BMP|*|-".
  auto text = [](const Pattern& p) -> std::string {
    return p.any ? "*" : p.atom ? std::string(p.atom->Text()) : "-";
  };
  std::vector<std::string> out;
  for (const Rule& rule : rules_)
    out.push_back(std::string(rule.format->Text()) + " " + text(rule.name) + "|" +
                  text(rule.systemId) + "|" + text(rule.publicId));
  return out;
}

}  // namespace vm
