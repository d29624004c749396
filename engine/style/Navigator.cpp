// Navigator definitions: reading TOC-DEF documents, editing entries, and writing them back.
#include "style/Navigator.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "core/Reentry.h"
#include "core/StrRoutines.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/OutSink.h"
#include "sgml/resources/StreamPut.h"
#include "style/StyleHost.h"
#include "style/StyleValues.h"
#include "style/ValueEscapes.h"
#include "style/WrittenChildren.h"

namespace vm {

namespace {

// In the normalised form a navigator read back keeps, so a save of what was read is the same again.
constexpr std::string_view kNavPublicId = "-//MEROK INFORMATION AB//DTD NAVIGATOR V2.00//EN";

// Values beyond the 16-bit fields count as absent.
int16_t ReadField(const char* text) {
  int64_t n = ReadDecimal(text);
  return n >= INT16_MIN && n <= INT16_MAX ? static_cast<int16_t>(n) : 0;
}

void Put(OutSink& out, std::string_view text) {
  for (char c : text) out.PutChar(static_cast<uint8_t>(c));
}

// StreamPutLiteral's choice of quotes, with an ampersand written as a reference: followed by a
// name character it would start one.
void PutLiteral(OutSink& out, std::string_view text, bool named) {
  bool quote = text.find('"') != std::string_view::npos;
  bool apostrophe = text.find('\'') != std::string_view::npos;
  char delimiter = quote && !apostrophe ? '\'' : '"';
  out.PutChar(static_cast<uint8_t>(delimiter));
  PutEscaped(out, text, delimiter == '"' ? "&\"" : "&", named);
  out.PutChar(static_cast<uint8_t>(delimiter));
}

void PutValue(OutSink& out, std::string_view keyword, const char* text, bool named) {
  if (!text) return;
  Put(out, " ");
  Put(out, keyword);
  Put(out, "=\"");
  PutEscaped(out, text, "\"&", named);
  Put(out, "\"");
}

void PutNumber(OutSink& out, std::string_view keyword, int16_t value) {
  if (!value) return;
  Put(out, " ");
  Put(out, keyword);
  Put(out, "=");
  Put(out, std::to_string(value));
}

}  // namespace

Navigator::Navigator(ExtId* entity) : EntityResource(entity) {}

Navigator::Navigator(SgmlDoc* document)
    : EntityResource(document ? document->Entity() : nullptr) {
  if (document) Read(document);
}

Navigator::~Navigator() = default;

CountedRef<Navigator> Navigator::NavigatorFromEntity(ExtId* entity) {
  CountedRef<Navigator> navigator = MakeCounted<Navigator>(entity);
  // A new navigator is nobody's yet: it reads at once.
  if (entity)
    if (CountedRef<SgmlDoc> document = CurrentStyleHost().LoadEntityDocument(entity))
      navigator->Read(document.Get());
  return navigator;
}

bool Navigator::Reload() {
  // As a style sheet's reload: held across the reading's host events, and one the host let go
  // of meanwhile keeps its bodies and answers failure.
  CountedRef<Navigator> held = CountedRef<Navigator>::Share(this);
  CountedRef<SgmlDoc> document =
      Entity() ? CurrentStyleHost().LoadEntityDocument(Entity()) : nullptr;
  if (IsClosing(this)) return false;
  // Replacing the bodies frees what a frame beneath a host call may be formatting with: from
  // inside one it waits for the outermost frame.
  auto replace = [this, document] {
    if (document)
      Read(document.Get());
    else
      bodies_.Clear();
  };
  if (TeardownsWait())
    RunWhenSafe([held, replace] { replace(); });
  else
    replace();
  return document.Get() != nullptr;
}

void Navigator::Read(SgmlDoc* document) {
  bodies_.Clear();
  documentId_.Reset();
  styleSheetId_.Reset();
  dtdName_.reset();
  name_.reset();
  scale_ = minimum_ = maximum_ = 0;

  const ElemNode* root = document->Root();
  if (!root || std::strcmp(root->TypeNameText(), "TOC-DEF") != 0) return;
  if (vm::Entity* spec = document->FindEntity("StyleSpec"); spec && spec->GetExtId())
    styleSheetId_ = CountedRef<ExtId>::Share(spec->GetExtId());
  // As for style sheets: the identifier of the document type, never the file's own; a blank
  // public identifier alone has nothing to write and counts as none.
  if (ExtId* dtd = document->DtdId()) {
    const char* publicId = dtd->GetPublicId();
    const char* systemId = dtd->GetSystemId();
    if ((publicId && *publicId) || (systemId && *systemId))
      documentId_ = CountedRef<ExtId>::Share(dtd);
  }
  // A save without a document type names the shipped DTD, which declares the named escapes.
  namedEscapes_ = !documentId_ || DeclaresNamedEscapes(*document);
  if (const char* dtdName = root->GetAttr("DTD")) dtdName_ = dtdName;
  if (const char* name = root->GetAttr("NAME")) name_ = name;
  scale_ = ReadField(root->GetAttr("SCALE"));
  minimum_ = ReadField(root->GetAttr("MIN"));
  maximum_ = ReadField(root->GetAttr("MAX"));
  ForEachWrittenChild(root, [&](const ElemNode* toc) {
    if (std::strcmp(toc->TypeNameText(), "TOC") != 0) return;
    const char* body = toc->GetAttr("BODY");
    if (!body) return;
    const char* locate = toc->GetAttr("LOCATE");
    AddEntry(body, toc->GetAttr("TITLE"), toc->GetAttr("QUAL"),
             locate && StrCmpI(locate, "BODY") == 0 ? 1 : 0);
  });
}

int Navigator::AddEntry(const char* elementName, const char* titlePath, const char* qualifier,
                        uint8_t locate) {
  if (!elementName) return 0;
  TocBody* body = FindBody(elementName);
  if (!body) {
    body = new TocBody(elementName);
    bodies_.Insert(static_cast<HashRecord*>(body));
  }
  return body->AddEntry(titlePath, qualifier, locate);
}

int Navigator::RemoveEntry(const char* elementName, const char* titlePath,
                           const char* qualifier) {
  const std::string name = elementName ? elementName : "";
  const std::string path = titlePath ? titlePath : "";
  const std::string qual = qualifier ? qualifier : "";
  if (!elementName || !FindTitleEntry(name, path, qual)) return 0;
  // A navigator display being formatted beneath a host call walks the titles: from inside one
  // the entry goes when the outermost frame returns (found again then).
  auto remove = [held = CountedRef<Navigator>::Share(this), name, path, qual] {
    TocBody* body = held->FindBody(name);
    TocQualGroup* group = body ? body->FindGroup(qual) : nullptr;
    if (TocTitle* title = group ? group->FindTitle(path) : nullptr) body->DeleteTitle(group, title);
  };
  if (TeardownsWait())
    RunWhenSafe(remove);
  else
    remove();
  return 1;
}

TocTitle* Navigator::FindTitleEntry(const std::string& name, const std::string& path,
                                    const std::string& qualifier) const {
  TocBody* body = FindBody(name);
  TocQualGroup* group = body ? body->FindGroup(qualifier) : nullptr;
  return group ? group->FindTitle(path) : nullptr;
}

TocBody* Navigator::FindEntry(const ElemNode* element) const {
  if (!element || !element->Type()) return nullptr;
  Atom* type = element->Type()->Name();
  TocBody* body = FindBody(element->TypeNameText());
  return body && body->ElementName() == type ? body : nullptr;
}

TocBody* Navigator::NextBody(const TocBody* body) const {
  if (!body) return nullptr;
  if (HashRecord* next = body->NextInBucket()) return static_cast<TocBody*>(next);
  uint32_t bucket = bodies_.BucketOf(body->KeyText(), body->KeyLength());
  for (int b = static_cast<int>(bucket) + 1; b < bodies_.BucketCount(); ++b) {
    if (HashRecord* head = bodies_.BucketHead(b)) return static_cast<TocBody*>(head);
  }
  return nullptr;
}

void Navigator::WriteBody(OutSink& out) const {
  Put(out, "<!DOCTYPE TOC-DEF ");
  if (ExtId* id = documentId_.Get()) {
    StreamPutExtId(out, id->GetSystemId(), id->GetPublicId());
  } else {
    Put(out, "PUBLIC \"");
    Put(out, kNavPublicId);
    Put(out, "\"");
  }
  if (ExtId* spec = styleSheetId_.Get()) {
    Put(out, " [\n<!ENTITY StyleSpec ");
    StreamPutExtId(out, spec->GetSystemId(), spec->GetPublicId());
    Put(out, ">\n]");
  }
  Put(out, ">\n\n<TOC-DEF");
  PutValue(out, "NAME", Name(), namedEscapes_);
  PutValue(out, "DTD", DtdName(), namedEscapes_);
  PutNumber(out, "SCALE", scale_);
  PutNumber(out, "MIN", minimum_);
  PutNumber(out, "MAX", maximum_);
  Put(out, ">");
  // Buckets in order, each from its last record to its first: a read inserts at the head of
  // the bucket, so it rebuilds the order written.
  std::vector<const TocBody*> bucket;
  for (int b = 0; b < bodies_.BucketCount(); ++b) {
    bucket.clear();
    for (HashRecord* r = bodies_.BucketHead(b); r; r = r->NextInBucket())
      bucket.push_back(static_cast<const TocBody*>(r));
    for (auto body = bucket.rbegin(); body != bucket.rend(); ++body) {
      for (TocQualGroup* g = (*body)->FirstQualGroup(); g; g = g->Next()) {
        for (TocTitle* t = g->FirstTitle(); t; t = t->Next()) {
          Put(out, "\n<TOC BODY=");
          PutLiteral(out, (*body)->KeyText(), namedEscapes_);
          if (g->Qualifier()) {
            Put(out, " QUAL=");
            PutLiteral(out, g->Qualifier(), namedEscapes_);
          }
          if (t->Path()) {
            Put(out, " TITLE=");
            PutLiteral(out, t->Path(), namedEscapes_);
          }
          if (t->Locate()) Put(out, " LOCATE=BODY");
          Put(out, ">");
        }
      }
    }
  }
  Put(out, "\n</TOC-DEF>\n");
}

int Navigator::Write(OutSink* output) {
  std::unique_ptr<OutSink> own;
  if (!output) {
    if (!Entity()) return 0;
    own = Entity()->OpenWrite();
    output = own.get();
  }
  if (!output || !output->IsOpen()) {
    ShowEngineMessage(kMsgCantSaveNavigator);
    return 0;
  }
  WriteBody(*output);
  bool written = !output->Failed();
  // Only a complete file replaces the old one; a given output is its owner's to close.
  if (own && own->Close() != 1) written = false;
  if (!written) {
    ShowEngineMessage(kMsgCantSaveNavigator);
    return 0;
  }
  return 1;
}

}  // namespace vm
