// "vmtool dtd": one line per element type, attribute definition, entity and notation, sorted by
// kind and then name; parse messages on standard error.
#include "DtdCommand.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sgml/parser/ParseMessages.h"
#include "ToolSupport.h"
#include "core/Atom.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ContentModel.h"
#include "sgml/model/ContentNameToken.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/NameList.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/ExtId.h"

namespace vmtool {

namespace {

using namespace vm;

// Puts text in double quotes on one line of plain ASCII. The text must not be null. A quote or
// backslash gets a backslash, a line end becomes \n, and other bytes outside 32 to 126 become hex:
// a tab gives \x09 and byte 0xE9 gives \xE9. Reading through unsigned char keeps high bytes from
// turning negative, which would break both the range test and the two hex digits.
std::string Quote(const char* text) {
  std::string out = "\"";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '"' || *p == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(*p));
    } else if (*p == '\n') {
      out += "\\n";
    } else if (*p < 32 || *p >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", *p);
      out += hex;
    } else {
      out.push_back(static_cast<char>(*p));
    }
  }
  return out + "\"";
}

// Joins the names with bars, as in (a|b). A null or empty group gives ().
std::string GroupText(const NameList* group) {
  std::string out = "(";
  for (NameListItem* item = group ? group->FirstItem() : nullptr; item; item = item->NextItem()) {
    // Longer than the opening parenthesis means a name is already there, so the bar goes only
    // between names.
    if (out.size() > 1) out += "|";
    out += item->Name()->Text();
  }
  return out + ")";
}

// The type must have a model; Dump checks that first. A model whose root is a token group is shown
// just as "group", without its exceptions.
std::string ContentText(const ElementType* type) {
  ContentModel* model = type->Model();
  ContentToken* root = model->Root();
  if (!root || !root->AsNameToken()) return "group";
  // Drops the mark in front of the reserved name, so #EMPTY comes out as EMPTY.
  std::string out = root->AsNameToken()->Name().substr(1);
  if (model->Exclusions()) out += " -" + GroupText(model->Exclusions());
  if (model->Inclusions()) out += " +" + GroupText(model->Inclusions());
  return out;
}

// Builds the line from owner, name, declared value and default, for example: ATTLIST para align
// (left|right) "left".
std::string AttrLine(const char* owner, const AttrDef* def) {
  std::string line = std::string("ATTLIST ") + owner + " " + def->NameText() + " ";
  int declared = def->DeclaredValue();
  // Zero means a bare group of name tokens with no keyword. A notation attribute has both keyword
  // and group, and the others have the keyword alone.
  if (declared == 0) line += GroupText(def->Group());
  else if (declared == kReservedNotation) line += "NOTATION" + GroupText(def->Group());
  else line += ReservedNameText(declared);
  line += " ";
  // A default kind of zero means no keyword. Keyword and value can stand together, as in #FIXED
  // "1", and with neither an empty pair of quotes fills the field.
  int kind = def->DefaultKind();
  if (kind != 0) line += std::string("#") + ReservedNameText(kind);
  if (def->DefaultValue()) {
    if (kind) line += ' ';
    line += Quote(def->DefaultValue()->Text());
  } else if (kind == 0) {
    line += "\"\"";
  }
  return line;
}

// GetAt answers null past the last definition, which ends the loop.
void AttrLines(const char* owner, const AttrDefSet& set, std::vector<std::string>& out) {
  for (size_t i = 0; const AttrDef* def = set.GetAt(i); ++i) out.push_back(AttrLine(owner, def));
}

// Type zero is shown as TEXT, the others by their reserved name.
std::string EntityLine(const char* kind, Entity* entity) {
  std::string line = std::string(kind) + " " + entity->GetName() + " ";
  int type = entity->GetType();
  line += type ? ReservedNameText(type) : "TEXT";
  // An entity with its own text is complete here; the identifiers, notation and data attributes
  // below are for those without.
  if (const char* text = entity->GetText()) return line + " " + Quote(text);
  ExtId* id = entity->GetExtId();
  if (id && id->GetPublicId()) line += std::string(" PUBLIC ") + Quote(id->GetPublicId());
  if (id && id->GetSystemId()) line += std::string(" SYSTEM ") + Quote(id->GetSystemId());
  if (Notation* notation = entity->GetNotation()) line += std::string(" NDATA ") + notation->Name();
  // The array may be absent, and when present it ends with a null pointer.
  if (AttrValue* const* values = entity->GetDataAttrs()) {
    for (; *values; ++values)
      line += std::string(" [") + (*values)->NameText() + "=" + Quote((*values)->ValueText()) + "]";
  }
  return line;
}

// Gathers the lines by kind first and prints them at the end, since each kind is sorted as a
// whole. The parser must have a DTD.
void Dump(SgmlParser& parser) {
  Dtd& dtd = *parser.GetDtd();
  std::vector<std::string> elements, attrs, entities, pentities, notations;
  // The DTD itself keeps the place of this walk, so nothing inside the loop may start another one
  // over the element types.
  for (ElementType* type = dtd.FirstElemType(); type; type = dtd.NextElemType()) {
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%02X", type->Flags());
    if (type->Model())
      elements.push_back(std::string("ELEMENT ") + type->NameText() + " flags=" + flags +
                         " content=" + ContentText(type));
    else
      elements.push_back(std::string("ELEMENT ") + type->NameText() + " flags=" + flags +
                         " UNDECLARED");
    // Done for undeclared types as well, since attributes may be defined for an element that has
    // no declaration.
    AttrLines(type->NameText(), type->Attrs(), attrs);
  }
  // General entities are read from the document, parameter entities from the DTD.
  for (Entity* e = parser.Document()->FirstEntity(); e; e = parser.Document()->NextEntity())
    entities.push_back(EntityLine("ENTITY", e));
  for (Entity* e : dtd.EachParamEntity())
    pentities.push_back(EntityLine("PENTITY", e));
  for (Notation* n : dtd.EachNotation()) {
    std::string line = std::string("NOTATION ") + n->Name();
    if (n->NeverDeclared()) line += " UNDECLARED";
    if (n->GetPublicId()) line += std::string(" PUBLIC ") + Quote(n->GetPublicId());
    if (n->GetSystemId()) line += std::string(" SYSTEM ") + Quote(n->GetSystemId());
    notations.push_back(line);
    // Notation attributes join the element attributes under an owner starting with #NOTATION. As #
    // sorts before letters, they come ahead of those of the elements.
    AttrLines((std::string("#NOTATION ") + n->Name()).c_str(), n->Attrs(), attrs);
  }
  // The kinds keep this fixed order. Within a kind whole lines are compared byte by byte, and as
  // the name follows the same leading word, that sorts by name.
  for (auto* group : {&elements, &attrs, &entities, &pentities, &notations}) {
    std::stable_sort(group->begin(), group->end());
    for (const std::string& line : *group) std::printf("%s\n", line.c_str());
  }
}

int Usage() {
  std::fputs(
      "usage: vmtool dtd [--catalog FILE]... [--entityrc FILE] [--public ID] [--prolog] [FILE]\n",
      stderr);
  return 2;
}

}  // namespace

// Reads the options, names the DTD by file, public identifier or both, then parses and dumps it.
int RunDtdCommand(int argc, char** argv) {
  // Declared first so that it is destroyed last: the identifier and the parser are both given its
  // address.
  CatalogSequence resolver;
  std::unique_ptr<EntityRc> entityRc;
  const char* publicId = nullptr;
  const char* file = nullptr;
  bool prolog = false;
  const ToolOption table[] = {
      SequenceCatalogOption(resolver),
      SequenceEntityRcOption(resolver, entityRc),
      TextOption("--public", publicId),
      FlagOption("--prolog", prolog),
  };
  auto operand = [&](const char* arg) { return !DashShaped(arg) && FillNextSlot(arg, {&file}); };
  if (!ReadToolArguments(argc, argv, table, operand)) return Usage();
  // Either one is enough to find the DTD; with neither there is nothing to parse.
  if (!file && !publicId) return Usage();
  // Kept in a variable of its own so the characters passed to the identifier below stay valid for
  // the whole run.
  std::string path = file ? Absolute(file) : std::string();
  CountedRef<ExtId> id = MakeCounted<ExtId>(&resolver, nullptr, nullptr,
                                            file ? path.c_str() : nullptr, publicId, kExtDocType);
  bool stopped;
  {
    HostSgmlParser parser(Report, 0, &resolver, entityRc.get(), nullptr, nullptr);
    // With --prolog the file is read as a document, otherwise as the DTD itself.
    if (prolog) parser.ParseDoc(id.Get(), true);
    else parser.ParseDtd(id.Get(), true);
    // Copied out because the parser ends with this block, before the status is answered.
    stopped = parser.StopFlag();
    // Not tied to the stop flag: a stopped parse still prints what reached the DTD, and the status
    // is then 1.
    if (parser.GetDtd()) Dump(parser);
  }
  return stopped ? 1 : 0;
}

}  // namespace vmtool
