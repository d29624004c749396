// The parser object, its entry points and the stand-ins of the instance and instructions.
#include "sgml/parser/SgmlParser.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

#include "core/Atom.h"
#include "core/EngineGlobals.h"
#include "core/StrRoutines.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/parser/DataRunStops.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/InStream.h"
#include "variant/Variant.h"

namespace vm {

namespace {
// The static local is built on first use, so a hook can be installed at any time, even before
// main. It comes back by reference because SetTestHook swaps its contents.
SgmlParser::TestHook& Hook() {
  static SgmlParser::TestHook hook;
  return hook;
}
std::atomic<long> tempDocCounter{0};
// The innermost document parse; each names the one it began inside. A plain variable, not a
// thread-local: the engine runs on its host's one thread, and a thread-local of a library unloaded
// before exit leaves the leak checker reading a dead block.
SgmlParser* innermostParse = nullptr;
}  // namespace

SgmlParser::SgmlParser(EntityResolver* resolver, EntityRc* entityRc, Dtd* dtd, SgmlDoc* doc)
    : resolver_(resolver),
      entityRc_(entityRc),
      dtd_(CountedRef<Dtd>::Share(dtd)),
      doc_(CountedRef<SgmlDoc>::Share(doc)),
      nameMap_(SgmlTables::UpperNameMap()) {
  const DoubleByteText* doubleByte = VariantDoubleByteText();
  byteClasses_ = doubleByte ? doubleByte->byteClasses : nullptr;
}

// Open inputs go first, as they hold bare pointers to entities, and the document's use is dropped
// before the DTD's.
SgmlParser::~SgmlParser() {
  inputs_.clear();
  nidrefs_.clear();
  for (AttrDefSet& set : globalSets_) set = AttrDefSet();
  docExtId_.Reset();
  doc_.Reset();
  dtd_.Reset();
}

void SgmlParser::EnsureModel(ExtId* entity) {
  if (!dtd_) dtd_ = MakeCounted<Dtd>();
  // The document carries the identifier it was parsed from, by which its loader finds it again.
  if (!doc_) doc_ = MakeCounted<SgmlDoc>(entity);
}

void SgmlParser::ParseDoc(ExtId* entity, bool dtdOnly) {
  // Runs before anything else so that a document made here gets the entity as its identifier. The
  // later EnsureModel call in ParseDocStream passes none and finds both objects already there.
  EnsureModel(entity);
  // Known as being parsed until it returns: only a whole parse opens webs and loads more.
  struct Active {
    SgmlParser& parser;
    // Links this parse in front of the chain. When document A loads web B, innermostParse is B and
    // B's outerParse_ is A; once B returns, A is innermost again.
    explicit Active(SgmlParser& p, ExtId* parsed) : parser(p) {
      parser.parsingDoc_ = CountedRef<ExtId>::Share(parsed);
      parser.outerParse_ = innermostParse;
      innermostParse = &parser;
    }
    // Runs on every way out of ParseDoc, the hook's early return included, so the chain never
    // keeps a finished parser. The web tallies are cleared too, and a parser used again starts
    // with its full allowance.
    ~Active() {
      innermostParse = parser.outerParse_;
      parser.outerParse_ = nullptr;
      parser.parsingDoc_.Reset();
      parser.docWebLoads_ = 0;
      parser.docWebsGivingNone_.clear();
    }
  };
  std::optional<Active> active;
  // A prolog-only parse stays out of the chain, so DocumentBeingParsed and DocumentParsesActive do
  // not see it.
  if (!dtdOnly) active.emplace(*this, entity);
  // The hook runs with the model made and the parse already in the chain, so the static queries
  // answer inside it as they would in a real parse.
  if (Hook()) {
    Hook()(*this, entity, dtdOnly);
    return;
  }
  std::unique_ptr<InStream> input = OpenExtId(entity, true);
  // A host that answered 0 to the open has stopped the parse already.
  if (input && !stop_) ParseDocStream(std::move(input), dtdOnly);
}

void SgmlParser::ParseDtd(ExtId* entity, bool asError) {
  EnsureModel();
  std::unique_ptr<InStream> input = OpenExtId(entity, asError);
  if (input && !stop_) ParseDtdStream(std::move(input));
}

void SgmlParser::SetDocExtId(CountedRef<ExtId> entity) { docExtId_ = std::move(entity); }

// Scans to the DOCTYPE or the first start tag, then hands over to ParseDoctype and ParseInstance.
// It clears the stop flag itself, so a caller that cares about an earlier stop must test StopFlag
// before calling.
void SgmlParser::ParseDocStream(std::unique_ptr<InStream> input, bool dtdOnly) {
  EnsureModel();
  stop_ = atEnd_ = endAllowed_ = false;
  if (!input) return;
  SetDocExtId(input->Entity() ? CountedRef<ExtId>::Share(input->Entity()) : NewTempDocId());
  PushInput(std::move(input));
  PrologStop found = ScanProlog(PiContext::kBeforeDoctype);
  bool instance = false;
  if (found == PrologStop::kDeclaration) {
    ParseDoctype();
    if (!stop_ && !dtdOnly) {
      // The second scan should end at the document element's start tag; another declaration here
      // is an error.
      PrologStop next = ScanProlog(PiContext::kAfterDoctype);
      if (next == PrologStop::kStartTag) {
        instance = true;
        ParseInstance(true);
      } else if (next == PrologStop::kDeclaration) {
        Report(ParseMsg::kBadInstanceStart, nullptr);
      }
    }
  } else if (found == PrologStop::kStartTag && !dtdOnly) {
    instance = true;
    // Without a DOCTYPE the instance still counts as having a DTD when the document already
    // carries a DTD identifier.
    ParseInstance(doc_->DtdId() != nullptr);
  }
  // A document read for its instance that ends before any start tag (an empty file, or one of
  // blanks and 0 bytes) is cut short like any other.
  if (!dtdOnly && !instance && !stop_) Report(ParseMsg::kUnexpectedEof, nullptr);
  // Tests the first scan only, so the associations are applied even when an error stopped the
  // DOCTYPE or the instance.
  if (found != PrologStop::kEnd) ApplyEntityRc(dtdOnly);
  CloseAllInputs();
}

void SgmlParser::ParseDtdStream(std::unique_ptr<InStream> input) {
  EnsureModel();
  stop_ = atEnd_ = endAllowed_ = false;
  if (!input) return;
  // An identifier the DTD already has is kept. Otherwise it gets the input's or a temporary one,
  // which lets the code below use Id() without a null check.
  if (!dtd_->Id()) dtd_->SetId(input->Entity() ? input->Entity() : NewTempDocId().Get());
  PushInput(std::move(input));
  // The stop character 0 is what ReadChar answers at an input's end. The NIDREF and global
  // attribute lists wait until the declarations have been read.
  ParseDecls(0);
  ApplyNidrefs();
  ApplyGlobalAttrs();
  const char* publicId = dtd_->Id()->GetPublicId();
  if (entityRc_ && publicId) entityRc_->GetStyleSpecs(*dtd_->Id(), doc_->StyleSpecs(), true);
  CloseAllInputs();
}

void SgmlParser::ApplyEntityRc(bool dtdOnly) {
  // What the ENTITYRC associates with the DOCTYPE's public identifier: style sheets and
  // navigators, and for a full parse the path of the document's title.
  ExtId* doctype = dtd_->Id();
  const char* publicId = doctype ? doctype->GetPublicId() : nullptr;
  if (dtdOnly) {
    if (entityRc_ && publicId) entityRc_->GetStyleSpecs(*doctype, doc_->StyleSpecs(), true);
    return;
  }
  if (doctype) doc_->SetDtdId(doctype);
  if (entityRc_ && publicId) {
    // A path from a DOCTITLE instruction wins over the ENTITYRC's, and a title the document
    // already has is not replaced below.
    if (titlePath_.empty()) {
      if (const char* path = entityRc_->FindDocTitle(publicId)) titlePath_ = path;
    }
    entityRc_->GetStyleSpecs(*doctype, doc_->StyleSpecs(), true);
  }
  if (!titlePath_.empty() && !doc_->Title()) doc_->SetTitleFromPath(titlePath_.c_str());
}

// Clears the flags left by an earlier parse, then opens the entity. A stream that exists but is
// not open counts as a failure, and the message names the path, else the formatted identifier,
// else nothing for a null entity.
std::unique_ptr<InStream> SgmlParser::OpenExtId(ExtId* entity, bool asError) {
  stop_ = atEnd_ = endAllowed_ = false;
  std::unique_ptr<InStream> input = entity ? entity->OpenRead() : nullptr;
  if (input && !input->IsOpen()) input.reset();
  if (!input) {
    std::string path;
    if (entity) {
      auto p = entity->GetPath();
      path = p ? *p : entity->Format();
    }
    if (asError) Report(ParseMsg::kCantOpenDocument, path.c_str());
    else ReportAs(ParseSeverity::kWarning, ParseMsg::kCantOpenDocument, path.c_str());
  }
  return input;
}

void SgmlParser::OnMessage(ParseSeverity severity, ParseMsg, const char*, intptr_t, intptr_t) {
  if (severity == ParseSeverity::kError) stop_ = true;
}

void SgmlParser::AddNidref(const char* element, const char* attribute) {
  NameTable& names = EngineNameTable();
  nidrefs_.push_back({element ? Atom::Intern(names, element) : nullptr,
                      attribute ? Atom::Intern(names, attribute) : nullptr});
}

void SgmlParser::SetVerbatim(const char* names) {
  std::string list = names ? names : "";
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && IsSgmlSeparator(static_cast<unsigned char>(list[i]))) ++i;
    size_t start = i;
    while (i < list.size() && nameMap_[static_cast<unsigned char>(list[i])]) {
      // Folds the name in place as declared names are folded, so in SGML mode "pre" is looked up
      // as "PRE". Names the DTD does not declare are passed over.
      list[i] = static_cast<char>(nameMap_[static_cast<unsigned char>(list[i])]);
      ++i;
    }
    // A byte that is neither separator nor name character is stepped over; without this the loop
    // would never advance.
    if (i == start) {
      ++i;
      continue;
    }
    std::string name = list.substr(start, i - start);
    if (ElementType* type = dtd_ ? dtd_->FindElemType(name.c_str()) : nullptr)
      type->SetFlags(type->Flags() | kElemVerbatim);
  }
}

bool SgmlParser::DocumentBeingParsed(const ExtId& entity) {
  for (const SgmlParser* parse = innermostParse; parse; parse = parse->outerParse_) {
    if (parse->parsingDoc_ && parse->parsingDoc_->Equals(entity)) return true;
  }
  return false;
}

SgmlParser* SgmlParser::OutermostParse() {
  SgmlParser* parse = innermostParse;
  while (parse && parse->outerParse_) parse = parse->outerParse_;
  return parse;
}

// The tally lives in the outermost parse, so nested webs share one allowance: the 64th load raises
// the count from 63 to 64 and the 65th is refused.
bool SgmlParser::TakeDocWebLoad() {
  SgmlParser* outermost = OutermostParse();
  if (!outermost) return true;
  if (outermost->docWebLoads_ >= kMaxDocWebLoads) return false;
  ++outermost->docWebLoads_;
  return true;
}

bool SgmlParser::DocWebGaveNone(const ExtId& entity) {
  SgmlParser* outermost = OutermostParse();
  if (!outermost) return false;
  const auto& none = outermost->docWebsGivingNone_;
  return std::any_of(none.begin(), none.end(), [&](const auto& id) { return id->Equals(entity); });
}

void SgmlParser::NoteDocWebGaveNone(ExtId* entity) {
  if (SgmlParser* outermost = OutermostParse(); outermost && entity)
    outermost->docWebsGivingNone_.push_back(CountedRef<ExtId>::Share(entity));
}

int SgmlParser::DocumentParsesActive() {
  int count = 0;
  for (const SgmlParser* parse = innermostParse; parse; parse = parse->outerParse_) ++count;
  return count;
}

// Handing back the previous hook lets a test restore it afterwards.
SgmlParser::TestHook SgmlParser::SetTestHook(TestHook hook) {
  return std::exchange(Hook(), std::move(hook));
}

CountedRef<ExtId> SgmlParser::NewTempDocId() {
  char id[64];
  // The prefix takes 11 characters and a 64-bit number at most 20, so with the final NUL 32 of the
  // 64 bytes suffice. fetch_add answers the old value, which makes the first identifier end in 0.
  std::snprintf(id, sizeof id, "Z:\\TMP-DOC\\%ld", tempDocCounter.fetch_add(1));
  return MakeCounted<ExtId>(nullptr, nullptr, nullptr, id, nullptr, kExtGeneralEntity);
}

ExtId* SgmlParser::DoctypeExtId() const { return dtd_ ? dtd_->Id() : nullptr; }

int64_t SgmlParser::InputOffset() const {
  // While the instance is being built, the parser's own count of bytes written is the text length;
  // otherwise the document is asked, and no document gives 0.
  if (building_) return textPos_;
  return doc_ ? doc_->TextLength() : 0;
}

}  // namespace vm
