// Writing a web file.
#include "web/WebWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/EngineMessages.h"
#include "core/HashTable.h"
#include "core/StrRoutines.h"
#include "graphics/ElementHotspot.h"
#include "sgml/model/AttrDefSet.h"
#include "sgml/model/DeclarableName.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/resources/MemInStream.h"
#include "sgml/resources/PathMakeRelative.h"
#include "web/WebHost.h"
#include "web/WebImpl.h"

namespace vm {

namespace {

// Declarations a web older than version 2 carries, for document type definitions that lack
// them. The element declaration states its tag minimization, which the default SGML declaration
// (OMITTAG YES) requires; files that left it out still read.
constexpr const char* kOldSubset =
    "\n<!ATTLIST dataloc"
    "\n\tHyTime NAME dataloc"
    "\n\tid ID #REQUIRED"
    "\n\tlocsrc IDREF #IMPLIED"
    "\n\tquantum (norm) norm"
    "\n\tnarrow CDATA #IMPLIED>"
    "\n<!ATTLIST hotspot"
    "\n\tmerok-af NAME hotspot"
    "\n\tid ID #IMPLIED"
    "\n\tgraphic ENTITY #REQUIRED"
    "\n\tshape CDATA #IMPLIED"
    "\n\tline CDATA #IMPLIED"
    "\n\trx NUMBER '0'"
    "\n\try NUMBER '0'"
    "\n\trw NUMBER '2048'"
    "\n\trh NUMBER '2048'"
    "\n\tzoom NUMBER '0'>"
    "\n<!ELEMENT hotpoly - - (#PCDATA)>"
    "\n<!ATTLIST hotpoly"
    "\n\tmerok-af NAME hotspot"
    "\n\tid ID #IMPLIED"
    "\n\tgraphic ENTITY #REQUIRED"
    "\n\tshape CDATA '#POLYGON'"
    "\n\tline CDATA #IMPLIED"
    "\n\trx NUMBER '0'"
    "\n\try NUMBER '0'"
    "\n\trw NUMBER '2048'"
    "\n\trh NUMBER '2048'"
    "\n\tzoom NUMBER '0'>"
    "\n";

constexpr const char* kSgmlNotationPublicId =
    "+//ISO 8879:1986//NOTATION STANDARD GENERALIZED MARKUP LANGUAGE//EN";

// A notation collected for declaration, keyed by its name.
class NotationKey : public HashRecord {
 public:
  explicit NotationKey(Notation* notation) : notation_(notation) {}
  const char* KeyText() const override { return notation_->Name(); }
  size_t KeyLength() const override { return std::strlen(notation_->Name()); }
  Notation* Get() const { return notation_; }

 private:
  Notation* notation_;
};

class NotationTable : public HashTable {
 public:
  NotationTable() : HashTable(8) {}
  ~NotationTable() override { Clear(); }
  void Clear() override {
    std::vector<HashRecord*> records;
    for (HashRecord* record : *this) records.push_back(record);
    HashTable::Clear();
    for (HashRecord* record : records) delete record;
  }
  void Add(Notation* notation) {
    if (!notation) return;
    auto key = std::make_unique<NotationKey>(notation);
    if (Insert(key.get())) key.release();
  }
};

Notation* NotationOf(ExtId* entity) {
  auto* external = dynamic_cast<ExternalEntity*>(entity);
  return external ? external->GetNotation() : nullptr;
}

bool BothQuotes(const char* text) {
  return text && std::strchr(text, '"') && std::strchr(text, '\'');
}

// The longest identifier literal and attribute value the reader takes whole.
constexpr size_t kLongestIdentifier = 255;
constexpr size_t kLongestValue = 4000;

bool TooLong(const char* text) { return text && std::strlen(text) > kLongestIdentifier; }

// Text of an element the reader collapses white space in (web name, names): a line end and a
// tab as character references, which every reading keeps, and a blank as one too unless it
// stands alone between two other characters.
void PutCollapsedText(std::string& out, std::string_view text, size_t i) {
  const char c = text[i];
  auto blank = [&](size_t at) {
    return at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n');
  };
  if (c == '\n') out += "&#10;";
  else if (c == '\t') out += "&#9;";
  else if (i == 0 || i + 1 == text.size() || blank(i - 1) || blank(i + 1)) out += "&#32;";
  else out.push_back(' ');
}

// A character other SGML parsers refuse where it stands, as a character reference: a control
// character (other than the white space written above) and the ">" that would end "]]>", a
// marked section's end. False for any other character.
bool PutGuardedChar(std::string& out, std::string_view text, size_t i) {
  const auto byte = static_cast<uint8_t>(text[i]);
  const bool control = (byte < 32 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 127;
  const bool sectionEnd = byte == '>' && i >= 2 && text[i - 1] == ']' && text[i - 2] == ']';
  if (!control && !sectionEnd) return false;
  out += "&#" + std::to_string(byte) + ";";
  return true;
}

// "&" and "<" followed by an empty comment, CR dropped, white space kept as above.
void PutNameText(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || PutGuardedChar(out, text, i)) continue;
    if (c == '&') out += "&<!>";
    else if (c == '<') out += "<<!>";
    else if (c == ' ' || c == '\t' || c == '\n') PutCollapsedText(out, text, i);
    else out.push_back(c);
  }
}

class Writer {
 public:
  explicit Writer(WebImpl& web) : web_(web) {}

  std::optional<std::string> Run() {
    if (!CheckLiterals()) return std::nullopt;
    Put("<!DOCTYPE WEB ");
    // A document type named without identifiers (found through its name) is written with the
    // default public identifier: "SYSTEM" alone would not name it.
    ExtId* dtd = web_.DtdId();
    if (dtd && !dtd->GetSystemId() && !dtd->GetPublicId()) dtd = nullptr;
    if (dtd) {
      // Public identifiers are kept normalized (upper case): the default one keeps its own
      // spelling, which catalogs match byte for byte.
      const char* publicId = dtd->GetPublicId();
      if (publicId && StrCmpI(publicId, kWebPublicId) == 0) publicId = kWebPublicId;
      PutExtId(dtd->GetSystemId(), publicId);
    } else
      PutExtId(nullptr, kWebPublicId);
    Put("[");
    if (web_.Version() < 2) Put(kOldSubset);
    PutNotations();
    PutIconEntities();
    for (const auto& entry : web_.Docs()) PutEntryEntity(*entry);
    Put("\n]>\n<web><webname>");
    const std::optional<std::string> name = web_.GetName();
    PutWebNameText(name ? *name : Untitled());
    Put("</webname>\n");
    for (const auto& entry : web_.Docs()) {
      Put("\n<doc><title>");
      PutWebNameText(entry->entity ? entry->entity->Format() : Untitled());
      Put("</title>");
      for (auto it = entry->anchors.rbegin(); it != entry->anchors.rend(); ++it) PutAnchor(**it);
      Put("\n</doc>");
    }
    const std::vector<WebLink>& links = web_.Links();
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
      Put("\n<link linkends=\"ID" + std::to_string(it->from->Number()) + " ID" +
          std::to_string(it->to->Number()) + "\">");
    }
    Put("\n</web>");
    if (!writable_) return std::nullopt;
    return std::move(out_);
  }

 private:
  void Put(std::string_view text) { out_.append(text); }

  // A literal in double quotes, else in apostrophes (the checked texts hold not both).
  void PutLiteral(const char* text) {
    if (!text) {
      Put("\"\"");
      return;
    }
    const char quote = std::strchr(text, '"') ? '\'' : '"';
    out_.push_back(quote);
    Put(text);
    out_.push_back(quote);
  }

  // An attribute value in double quotes: a double quote, "&" and "%" (which would open a
  // reference) and CR (which reads as a line end) as character references, so that any value
  // reads back. A value longer than the reader takes whole cannot be written.
  void PutAttrLiteral(const char* text) {
    if (text && std::strlen(text) > kLongestValue) writable_ = false;
    Put("\"");
    for (const char* c = text ? text : ""; *c; ++c) {
      if (*c == '"') Put("&#34;");
      else if (*c == '&') Put("&#38;");
      else if (*c == '%') Put("&#37;");
      else if (*c == '\r') Put("&#13;");
      else out_.push_back(*c);
    }
    Put("\"");
  }

  void PutExtId(const char* systemId, const char* publicId) {
    if (publicId) {
      Put("PUBLIC ");
      PutLiteral(publicId);
    } else {
      Put("SYSTEM");
    }
    if (systemId) {
      Put(" ");
      PutLiteral(systemId);
    }
  }

  // Every literal the file will hold can be written so that it reads back.
  bool CheckLiterals() {
    std::vector<const char*> texts;
    if (ExtId* dtd = web_.DtdId()) texts.insert(texts.end(), {dtd->GetSystemId(), dtd->GetPublicId()});
    for (int icon = 0; icon < WebImpl::kIcons; ++icon)
      for (ExtId* id : {web_.IconEntity(icon), web_.IconMask(icon)})
        if (id) texts.insert(texts.end(), {id->GetSystemId(), id->GetPublicId()});
    for (const auto& entry : web_.Docs()) {
      if (!entry->entity) continue;
      systemIds_.push_back(EntrySystemId(entry->entity.Get()));
      texts.push_back(entry->entity->GetPublicId());
      if (Notation* notation = NotationOf(entry->entity.Get()))
        texts.insert(texts.end(), {notation->GetSystemId(), notation->GetPublicId()});
    }
    for (const std::string& id : systemIds_) texts.push_back(id.c_str());
    return std::none_of(texts.begin(), texts.end(), BothQuotes) &&
           std::none_of(texts.begin(), texts.end(), TooLong);
  }

  // The entry's file, relative to the web file's folder when it lies below it. A path longer
  // than a literal the reader takes whole gives way to the entity's own system identifier,
  // which named the same file when the web was read.
  std::string EntrySystemId(ExtId* entity) {
    const char* own = entity->GetSystemId();
    const std::optional<std::string> path = entity->GetPath();
    if (!path) return own ? own : "";
    ExtId* self = web_.Entity();
    const std::optional<std::string> webPath = self ? self->GetPath() : std::nullopt;
    std::string written = webPath ? PathMakeRelative(nullptr, path->c_str(), nullptr, webPath->c_str()) : *path;
    if (written.size() > kLongestIdentifier && own && !TooLong(own)) written = own;
    return written;
  }

  void PutNotations() {
    NotationTable table;
    // A mask's notation too: its entity is declared with the icon's.
    for (int icon = 0; icon < WebImpl::kIcons; ++icon) {
      table.Add(NotationOf(web_.IconEntity(icon)));
      table.Add(NotationOf(web_.IconMask(icon)));
    }
    for (const auto& entry : web_.Docs()) table.Add(NotationOf(entry->entity.Get()));
    if (!table.Find("SGML", 4)) Put(std::string("\n<!NOTATION SGML PUBLIC \"") + kSgmlNotationPublicId + "\">");
    for (NotationKey* key : table.Records<NotationKey>()) {
      Notation* notation = key->Get();
      // A host may have declared a notation under a name no declaration can hold.
      if (!IsDeclarableName(notation->Name())) writable_ = false;
      if (TooLong(notation->GetSystemId()) || TooLong(notation->GetPublicId()) ||
          BothQuotes(notation->GetSystemId()) || BothQuotes(notation->GetPublicId()))
        writable_ = false;
      Put("\n<!NOTATION ");
      Put(notation->Name());
      Put(" ");
      // A file that named the SGML notation without declaring it gets the standard one.
      const bool sgml = std::strcmp(notation->Name(), "SGML") == 0 && !notation->GetPublicId() &&
                        !notation->GetSystemId();
      PutExtId(notation->GetSystemId(), sgml ? kSgmlNotationPublicId : notation->GetPublicId());
      Put(">");
      PutNotationAttrs(*notation);
    }
  }

  // The notation's data attribute definitions, so that the icons' values read back.
  void PutNotationAttrs(const Notation& notation) {
    const AttrDefSet& attrs = notation.Attrs();
    const size_t count = attrs.Count();
    if (count == 0) return;
    Put("\n<!ATTLIST #NOTATION ");
    Put(notation.Name());
    for (size_t i = 0; i < count; ++i) {
      const AttrDef* def = attrs.GetAt(i);
      if (!Declarable(*def)) writable_ = false;
      Put("\n\t\t");
      Put(def->NameText());
      Put(" ");
      if (def->DeclaredValue() != kReservedToken) {
        Put(ReservedNameText(def->DeclaredValue()));
        Put(" ");
      }
      if (const NameList* group = def->Group()) {
        Put("(");
        for (const NameListItem* token = group->FirstItem(); token; token = token->NextItem()) {
          if (token != group->FirstItem()) Put("|");
          Put(token->Name()->Text());
        }
        Put(") ");
      }
      if (def->DefaultKind() != kReservedToken) {
        Put(" #");
        Put(ReservedNameText(def->DefaultKind()));
        // A fixed value follows its keyword after a separator.
        if (def->DefaultValue()) Put(" ");
      }
      if (const Atom* value = def->DefaultValue()) PutAttrLiteral(value->Text());
    }
    Put(">");
  }

  // A definition an ATTLIST declaration can hold: a name, a declared value that is a keyword or
  // a group of names (NOTATION with its group), and a default keyword or a value. A host's
  // declaration may lack the group its declared value needs.
  static bool Declarable(const AttrDef& def) {
    if (!IsDeclarableName(def.NameText())) return false;
    const int declared = def.DeclaredValue();
    const NameList* group = def.Group();
    if (declared == kReservedToken || declared == kReservedNotation) {
      if (!group || !group->FirstItem()) return false;
      for (const NameListItem* token = group->FirstItem(); token; token = token->NextItem())
        if (!IsDeclarableName(token->Name()->Text())) return false;
    } else if (!(ReservedNameFlags(declared) &
                 (kReservedFlagCdataValue | kReservedFlagSingleToken | kReservedFlagList))) {
      return false;
    }
    const int kind = def.DefaultKind();
    if (kind == kReservedToken || kind == kReservedFixed) return def.DefaultValue() != nullptr;
    return (ReservedNameFlags(kind) & kReservedFlagDefault) != 0;
  }

  void PutEntity(ExtId* entity) {
    Put("\n<!ENTITY ");
    Put(entity->GetName() ? entity->GetName() : "");
    Put(" ");
    PutExtId(entity->GetSystemId(), entity->GetPublicId());
    if (Notation* notation = NotationOf(entity)) {
      Put(" NDATA ");
      Put(notation->Name());
      PutDataAttrs(*static_cast<ExternalEntity*>(entity));
    }
    Put(">");
  }

  // An icon's data attribute values (its MASK), each in double quotes: a double quote in a value
  // as a character reference, which an attribute value literal reads back.
  void PutDataAttrs(const ExternalEntity& entity) {
    const AttrValue* const* values = entity.GetDataAttrs();
    if (!values || !values[0]) return;
    Put(" [");
    for (size_t i = 0; values[i]; ++i) {
      if (i) Put(" ");
      Put(values[i]->NameText());
      Put("=");
      PutAttrLiteral(values[i]->ValueText());
    }
    Put("]");
  }

  void PutIconEntities() {
    for (int icon = 0; icon < WebImpl::kIcons; ++icon) {
      if (!web_.IconEntity(icon)) continue;
      if (ExtId* mask = web_.IconMask(icon)) PutEntity(mask);
      PutEntity(web_.IconEntity(icon));
    }
  }

  void PutEntryEntity(const WebDoc& entry) {
    if (!entry.entity) return;
    Put("\n<!ENTITY ");
    Put(entry.entity->GetName() ? entry.entity->GetName() : "");
    Put(" ");
    PutExtId(systemIds_[entryIndex_++].c_str(), entry.entity->GetPublicId());
    Put(" NDATA ");
    Notation* notation = NotationOf(entry.entity.Get());
    Put(notation ? notation->Name() : "SGML");
    Put(">");
  }

  // The web name and titles.
  void PutWebNameText(std::string_view text) { PutNameText(out_, text); }

  // Names and notes: "&" and "<" as references, bytes of the SDATA map by their entity, other
  // bytes from 128 up, control characters and the end of "]]>" as character references. A note keeps its line ends and blanks as they
  // stand (its element is read verbatim) but for a leading line end, which the reader drops
  // after a start tag; a name's white space is written as the web name's.
  void PutNoteText(std::string_view text, bool verbatim) {
    SdataCharMap* map = web_.CharMap();
    for (size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const auto byte = static_cast<uint8_t>(c);
      if (c == '\r' || PutGuardedChar(out_, text, i)) continue;
      if (c == ' ' || c == '\t' || c == '\n') {
        if (!verbatim) PutCollapsedText(out_, text, i);
        else if (i == 0 && c == '\n') Put("&#10;");
        else out_.push_back(c);
      } else if (c == '&') {
        Put("&amp;");
      } else if (c == '<') {
        Put("&lt;");
      } else if (byte >= 128) {
        Atom* name = map ? map->NameFor(byte) : nullptr;
        Put("&");
        Put(name ? std::string(name->Text()) : "#" + std::to_string(byte));
        Put(";");
      } else {
        out_.push_back(c);
      }
    }
  }

  void PutAnchor(WebAnchorImpl& anchor) {
    const std::string n = std::to_string(anchor.Number());
    EntityLoc& location = anchor.Location();
    Put("\n\n<anchor id=ID" + n + " linkend=" + location.FormatId(anchor.Number()));
    if (anchor.IsBookmark()) Put(" bookmark=1");
    if (anchor.IsHighlight()) Put(" hilite=1");
    Put(">\n<loc>");
    if (auto* text = dynamic_cast<ElementLoc*>(&location)) PutTextLocation(*text, n);
    if (auto* spot = dynamic_cast<HotspotLoc*>(&location)) PutRegionLocation(*spot, n);
    Put("\n</loc>");
    if (anchor.HasName()) {
      Put("\n<head>");
      PutNoteText(anchor.FullName(), false);
      Put("\n</head>");
    }
    if (anchor.HasNote()) {
      Put("\n<note>");
      PutNoteText(anchor.FullNote(), true);
      Put("</note>");
    }
    Put("\n</anchor>");
  }

  void PutTextLocation(const ElementLoc& location, const std::string& n) {
    const RangeDesc& desc = location.Desc();
    const char* entity = location.Entity() && location.Entity()->GetName() ? location.Entity()->GetName() : "";
    Put("\n<nameloc id=ID" + n + ".NAME>");
    if (!desc.id.empty()) {
      // An ID read from a file may hold markup characters.
      Put(std::string("\n  <nmlist docorsub=") + entity + ">");
      for (char c : desc.id) {
        if (c == '&') Put("&amp;");
        else if (c == '<') Put("&lt;");
        else out_.push_back(c);
      }
      Put("</nmlist>");
    }
    if (desc.id.empty())
      Put(std::string("\n  <nmlist nametype=ENTITY>") + entity + "</nmlist>");
    Put("\n</nameloc>");
    if (!desc.markers.empty()) {
      Put("\n<treeloc id=ID" + n + ".TREE locsrc=ID" + n + ".NAME>");
      Put("\n  <marklist>" + std::to_string(desc.markers[0]));
      for (size_t i = 1; i < desc.markers.size(); ++i) Put(" " + std::to_string(desc.markers[i]));
      Put("</marklist>\n</treeloc>");
    }
    if (desc.firstToken != 0) {
      Put("\n<dataloc id=ID" + n + ".DATA locsrc=ID" + n + (desc.markers.empty() ? ".NAME" : ".TREE") +
          " quantum=norm");
      if (desc.narrowStart || desc.narrowEnd)
        Put(" narrow=\"" + std::to_string(desc.narrowStart) + " " + std::to_string(desc.narrowEnd) + "\">");
      else
        Put(">");
      Put("\n  <dimlist>" + std::to_string(desc.firstToken));
      if (desc.tokenCount != 0) Put(" " + std::to_string(desc.tokenCount));
      Put("</dimlist>\n</dataloc>");
    }
  }

  void PutRegionLocation(const HotspotLoc& location, const std::string& n) {
    const GraphicRegion rect = *location.GetRegion();
    const bool polygon = location.Shape() == HotspotLoc::kPolygon;
    const char* entity = location.Entity() && location.Entity()->GetName() ? location.Entity()->GetName() : "";
    Put(std::string("\n<") + (polygon ? "HOTPOLY" : "HOTSPOT") + " id=ID" + n + ".SPOT graphic=" + entity +
        " RX=\"" + std::to_string(rect.x) + "\" RY=\"" + std::to_string(rect.y) + "\" RW=\"" +
        std::to_string(rect.w) + "\" RH=\"" + std::to_string(rect.h) + "\"");
    if (rect.zoom != 0) Put(" ZOOM=\"" + std::to_string(std::max(1, rect.zoom * 100 / 256)) + "%\"");
    if (!location.LineName().empty()) {
      Put(" LINE=");
      PutAttrLiteral(location.LineName().c_str());
    }
    if (polygon) {
      Put(" SHAPE=\"#POLYGON\">\n");
      // A polygon read from a file is written as the numbers its text gave: nothing else of
      // the text means anything, and markup in it must not reach the file.
      std::vector<HotspotPoint> points = location.StoredPoints();
      if (points.empty()) {
        MemInStream text(location.PolygonText().data(), location.PolygonText().size());
        points = ReadPolygonPoints(text);
      }
      for (size_t i = 0; i < points.size(); ++i)
        Put((i ? " " : "") + std::to_string(points[i].x) + " " + std::to_string(points[i].y));
      Put("\n</HOTPOLY>");
    } else if (location.Shape() == HotspotLoc::kEllipse) {
      Put(" SHAPE=\"#ELLIPSE\">");
    } else {
      Put(">");
    }
  }

  std::string Untitled() {
    WebHost* host = CurrentWebHost();
    std::string text = host ? host->InterfaceText(kTextUntitled) : std::string();
    return text.empty() ? "<untitled>" : text;
  }

  WebImpl& web_;
  std::string out_;
  // Cleared by a value no web file can hold as it is.
  bool writable_ = true;
  std::vector<std::string> systemIds_;
  size_t entryIndex_ = 0;
};

}  // namespace

std::optional<std::string> WebFileText(WebImpl& web) { return Writer(web).Run(); }

std::optional<std::string> WebFileKeeps(std::string_view text) {
  if (text.find_first_of("\x01\x1a") != std::string_view::npos) return std::nullopt;
  std::string kept;
  kept.reserve(text.size());
  for (char c : text)
    if (c != '\r') kept.push_back(c);
  return kept;
}

std::string NewWebFileText(const char* name) {
  std::string text = std::string("<!DOCTYPE WEB PUBLIC \"") + kWebPublicId + "\">\n<WEB><WEBNAME>";
  const std::string_view given = name ? name : "";
  for (size_t i = 0; i < given.size(); ++i) {
    const char c = given[i];
    if (c == '\r' || PutGuardedChar(text, given, i)) continue;
    if (c == '&') text += "&amp;";
    else if (c == '<') text += "&lt;";
    else if (c == ' ' || c == '\t' || c == '\n') PutCollapsedText(text, given, i);
    else text.push_back(c);
  }
  text += "\n</WEBNAME>\n</WEB>";
  return text;
}

}  // namespace vm
