/*
 * Holds one DTD and one document and builds small trees over them for tests. The constructor
 * declares the attributes on two element types and the CGM notation, AddFigure adds entities that
 * use that notation, and Build hands both objects to BuildDoc. Entities must be in the document
 * before Build, because a reference to an unknown one throws there. Id and At then search from the
 * document's root.
 */
#include "style/StyleTestDoc.h"

#include <cstring>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlTables.h"
#include "support/DocBuilder.h"

namespace vm::test {

namespace {

CountedRef<Atom> Name(const char* text) { return Atom::Intern(EngineNameTable(), text); }

void Declare(Dtd& dtd, AttrDefSet& set, const char* name, const char* defaultValue) {
  AttrDef* def = dtd.DefineAttr(Name(name), kReservedCdata, 0, 0, nullptr,
                                defaultValue ? Name(defaultValue) : nullptr);
  AttrDefSet::MergeDeclared(set, AttrDefList::Create(&def, 1).Get());
}

// Searches the node, its subtree and then its later siblings, so the first match in document order
// wins. Null comes back when nothing matches.
ElemNode* FindId(ElemNode* node, const char* id) {
  for (; node; node = node->NextSibling()) {
    if (node->GetIdValue() && std::strcmp(node->GetIdValue(), id) == 0) return node;
    if (ElemNode* found = FindId(node->FirstChild(), id)) return found;
  }
  return nullptr;
}

}  // namespace

StyleTestDoc::StyleTestDoc() : dtd_(new Dtd), doc_(new SgmlDoc) {
  Declare(*dtd_, ElementType::FindOrCreate(dtd_->ElemTypes(), Name("NOTE").Get())->Attrs(),
          "TYPE", "info");
  Declare(*dtd_, ElementType::FindOrCreate(dtd_->ElemTypes(), Name("P").Get())->Attrs(), "TYPE",
          nullptr);
  Notation* cgm = dtd_->AddNotation(MakeCounted<Notation>("CGM"));
  Declare(*dtd_, cgm->Attrs(), "SCALE", "100");
  Declare(*dtd_, cgm->Attrs(), "ROTATE", "0");
}

StyleTestDoc::~StyleTestDoc() {
  // The document goes first, since its nodes point at element types of the DTD.
  doc_->Release();
  dtd_->Release();
}

ExternalEntity* StyleTestDoc::AddFigure(const char* name, const char* scale) {
  auto* entity = new ExternalEntity(nullptr, nullptr, name, "fig.cgm", nullptr, kExtGeneralEntity);
  entity->SetType(kReservedNdata);
  Notation* cgm = dtd_->FindNotation("CGM");
  entity->SetNotation(cgm);
  if (scale) {
    AttrValueArray values = NewAttrValueArray(1);
    values[0] = new AttrValue(cgm->Attrs().Find("SCALE"), std::string_view(scale));
    entity->SetDataAttrs(values);
  }
  doc_->AddEntity(entity);
  return entity;
}

ElemNode* StyleTestDoc::Build(std::string_view description) {
  return BuildDoc(*dtd_, *doc_, description);
}

ElemNode* StyleTestDoc::Id(const char* id) const { return FindId(doc_->Root(), id); }

ElemNode* StyleTestDoc::At(std::string_view path) const {
  ElemNode* node = doc_->Root();
  while (node && !path.empty()) {
    size_t dot = path.find('.');
    // Each step is a child index counted from 0: "0.2" is the third child of the root's first
    // child. An empty path is the root, and an index past the last child gives null.
    int index = std::stoi(std::string(path.substr(0, dot)));
    node = node->FirstChild();
    while (node && index-- > 0) node = node->NextSibling();
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return node;
}

}  // namespace vm::test
