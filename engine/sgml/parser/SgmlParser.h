// The SGML parser: a recursive-descent reader over a stack of open entity inputs that fills a
// DTD and a document while it reads, and reports numbered messages through virtual operations.
//
// The body is split by grammar area: SgmlParser.cpp (object, entry points), SgmlParserInput.cpp
// (entity stack, character input, names and literals), SgmlParserDecls.cpp (ENTITY, ATTLIST,
// NOTATION, SHORTREF, USEMAP, the lists applied after a DTD), SgmlParserModels.cpp (ELEMENT and
// content models), SgmlParserProlog.cpp (prolog, DOCTYPE, subsets, marked sections).
//
// A test hook installed with SetTestHook replaces ParseDoc's body: the document model's tests
// fill a parser's document by hand through it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/CountedRef.h"
#include "core/PagedText.h"
#include "sgml/model/AttrDefSet.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/model/TextMark.h"
#include "sgml/parser/ElemTypeIndex.h"
#include "sgml/parser/SdataMap.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/MemInStream.h"
#include "sgml/parser/ParseMessages.h"

namespace vm {

class Atom;
class Dtd;
class ElemNode;
class ElementType;
class Entity;
class EntityRc;
class EntityResolver;
class ExtId;
class AttrDef;
class AttrValue;
class DataRunStops;
class InStream;
class NameList;
class Notation;
class SgmlDoc;

class SgmlParser {
 public:
  // What a test installs to stand for the parse.
  using TestHook = std::function<void(SgmlParser& parser, ExtId* entity, bool dtdOnly)>;

  // Names (element, attribute, entity, rank-suffixed, DOCTYPE) longer than this stop the parse
  // with error 21.
  static constexpr size_t kMaxName = 4096;
  static constexpr size_t kPlainLiteralMax = 4095;
  static constexpr size_t kExpandedLiteralMax = 4000;
  static constexpr size_t kIdLiteralMax = 255;
  static constexpr size_t kMaxAttlistDefs = 100;
  // Nesting limits that keep the recursive descent off the end of the stack: a deeper model
  // group stops the parse with error 42, a deeper marked section (in a subset or in content)
  // with error 44.
  static constexpr int kMaxGroupDepth = 256;
  static constexpr int kMaxSectionDepth = 256;
  // An instruction this long or longer stops the parse: no document holds one.
  static constexpr size_t kPiTooLong = 4090;

  // The four global attribute sets.
  enum GlobalSet { kElemImplicit = 0, kElemAll = 1, kNotationImplicit = 2, kNotationAll = 3 };

  // Takes a use of the DTD and document when given; makes its own when not (at the parse).
  SgmlParser(EntityResolver* resolver, EntityRc* entityRc, Dtd* dtd, SgmlDoc* doc);
  SgmlParser(const SgmlParser&) = delete;
  SgmlParser& operator=(const SgmlParser&) = delete;
  // Releases its uses of the DTD and the document: a failed document is deleted here.
  virtual ~SgmlParser();

  // Parses the document (or, dtdOnly, its prolog up to the end of the DTD).
  void ParseDoc(ExtId* entity, bool dtdOnly);
  // Parses a DTD on its own; a failure to open is an error or a warning by asError.
  void ParseDtd(ExtId* entity, bool asError);
  // The same over an input already open (none: nothing happens).
  void ParseDocStream(std::unique_ptr<InStream> input, bool dtdOnly);
  void ParseDtdStream(std::unique_ptr<InStream> input);

  bool StopFlag() const { return stop_; }
  void SetStopFlag() { stop_ = true; }
  SgmlDoc* Document() const { return doc_.Get(); }
  Dtd* GetDtd() const { return dtd_.Get(); }
  EntityResolver* Resolver() const { return resolver_; }
  EntityRc* GetEntityRc() const { return entityRc_; }
  // The document's identifier and the DOCTYPE's identifier (none before they are known).
  ExtId* DocExtId() const { return docExtId_.Get(); }
  ExtId* DoctypeExtId() const;
  bool XmlMode() const { return xml_; }
  AttrDefSet& GlobalAttrs(GlobalSet which) { return globalSets_[which]; }
  // A NIDREF record: element and attribute name, none for all.
  void AddNidref(const char* element, const char* attribute);
  // Marks the named element types the DTD declares as verbatim (flag 0x10).
  void SetVerbatim(const char* names);
  // Where the instance was reached: -1 never, else its has-DTD flag.
  int InstanceReached() const { return instanceReached_; }
  // The path of the document's title: the first DOCTITLE instruction's, else the ENTITYRC's.
  const std::string& TitlePath() const { return titlePath_; }

  // Installs the hook for every later parse (none removes it); answers the previous one.
  static TestHook SetTestHook(TestHook hook);
  // Whether a document parse of an equal identifier has begun and not ended on this thread:
  // loading it again from inside itself would begin again without end.
  static bool DocumentBeingParsed(const ExtId& entity);
  // How many document parses have begun and not ended on this thread.
  static int DocumentParsesActive();
  // Webs named by DOCWEB are parsed inside the parse that names them: deeper than this the
  // chain holds names of one file in other spellings, each level another.
  static constexpr int kMaxDocWebDepth = 16;
  // Webs loading webs may also spread: each level may name several more, whose names need not
  // lead to distinct files (an input without a file identity, or a web that gives none and is
  // named again). The outermost document parse loads at most this many webs, its inner ones'
  // included, and tries a file that gave no web once.
  static constexpr int kMaxDocWebLoads = 64;
  // Counts one web load against the outermost parse's allowance; false when it is spent. True
  // outside any parse.
  static bool TakeDocWebLoad();
  // Whether the file gave no web earlier in the outermost parse, and noting that it did.
  static bool DocWebGaveNone(const ExtId& entity);
  static void NoteDocWebGaveNone(ExtId* entity);

 private:
  // The document parse no other began inside of, of those on this thread; none outside any.
  static SgmlParser* OutermostParse();

 public:
  // A new identifier "Z:\TMP-DOC\<n>" without resolver, n counted per process from 0.
  static CountedRef<ExtId> NewTempDocId();

  // The innermost input's identifier with its position, else the innermost one that has one;
  // none when no input has one. Borrowed from the input, like TopExtId's. While the webs of the
  // document open, the place of the DOCWEB instruction being opened stands for it, in this
  // parse and in a parse it begins that has no input yet; so does a section's start for the
  // message that the document's end closed it.
  ExtId* CurrentExtId(int64_t& position) const;
  bool HasInput() const { return !inputs_.empty(); }
  // The innermost input's own identifier; none when it has none or no input is open.
  ExtId* TopExtId() const;
  // Position in the outermost input (0 when none is open).
  int64_t OuterPosition() const;
  // The length of the document's text: what element nodes and marks record.
  int64_t InputOffset() const;
  // Key comparisons the recursion check of opening entities has made in this parse.
  size_t RecursionCheckComparisons() const { return keyComparisons_; }

 protected:
  // Opens an entity's text or identifier and pushes it: 1 when pushed.
  virtual int OpenEntity(Entity* entity);
  virtual void CloseEntity();
  virtual void ProcessPi(const std::string& text);
  virtual void ParseDoctype();
  // The document instance: the document element and its content, into the document.
  virtual void ParseInstance(bool hasDtd);
  virtual std::unique_ptr<InStream> OpenExtId(ExtId* entity, bool asError);
  virtual void OnSubsetOpened() {}
  // Reports a message with the severity its table entry gives; an error stops the parse.
  void Report(ParseMsg message, const char* text = nullptr, intptr_t a = 0, intptr_t b = 0) {
    ReportAs(FindParseMessage(ParseMsgNumber(message))->severity, message, text, a, b);
  }
  // The same where the grammar gives the message another severity (a DTD that cannot be
  // resolved is an error for DOCTYPE's own identifier and a warning for a catalog guess).
  void ReportAs(ParseSeverity severity, ParseMsg message, const char* text = nullptr,
                intptr_t a = 0, intptr_t b = 0) {
    OnMessage(severity, message, text, a, b);
  }
  // Whether the place of the message being reported is only near where its cause was met.
  bool ApproximatePlace() const { return approximatePlace_; }
  // Where reports go. The base tells nobody and stops at an error.
  virtual void OnMessage(ParseSeverity severity, ParseMsg message, const char* text, intptr_t a,
                         intptr_t b);
  virtual void OnDocParamSystem(const char*) {}
  virtual void OnDocParamPublic(const char*) {}
  // The DTD's type of the name after reading its DTD; borrowed, the DTD's table holds it.
  virtual ElementType* LoadDtdFor(const char* name);

  // Input (SgmlParserInput.cpp).
  void PushInput(std::unique_ptr<InStream> input, const Entity* entity = nullptr);
  // The byte is read again next. Most often it is the byte just read from the same block, and
  // the stream steps back over it; anything else waits in the input's pending bytes.
  void PushBack(int c) {
    if (!inputs_.empty()) {
      Input& input = inputs_.back();
      if (input.pending.empty() && input.stream->UnreadIf(c)) return;  // hot
    }
    PushBackSlow(c);
  }
  void PushBackSlow(int c);
  // The next byte of the innermost input; 0 at an input's end (which closes it on the next read)
  // or once the parse stopped. Inline for the common case, a byte waiting in the stream's block.
  int ReadChar() {
    if (!stop_ && !inputs_.empty()) {
      Input& input = inputs_.back();
      if (input.pending.empty() && input.stream->Buffered()) return last_ = input.stream->GetByte();  // hot
    }
    return ReadCharSlow();
  }
  int ReadCharSlow();
  // ReadChar in declarations and tags: CR LF folded, comments skipped, parameter entity
  // references opened where they count. Inline for the common, plain byte.
  int ReadDeclChar() {
    int c = ReadChar();
    if (SgmlTables::Classes()[c] != kSgmlClassDeclSpecial || stop_) return c;  // hot
    return ReadDeclSpecial(c);
  }
  int ReadDeclSpecial(int c);
  // Skips separators (NULs too) and answers the byte after them, read. Inline for the common
  // case, a byte in the block that is neither a separator nor a declaration special.
  int SkipSeparators() {
    if (!stop_ && !inputs_.empty()) {
      Input& input = inputs_.back();
      size_t count;
      const uint8_t* run = input.stream->BufferedRun(count);
      if (input.pending.empty() && count > 0 && !SgmlTables::Separators()[run[0]] &&
          SgmlTables::Classes()[run[0]] != kSgmlClassDeclSpecial) {  // hot
        input.stream->Consume(1);
        return last_ = run[0];
      }
    }
    return SkipSeparatorsSlow();
  }
  int SkipSeparatorsSlow();
  void SkipSeparatorsInBlock();
  // How many of the `count` bytes at `run` are separators other than NUL (an input's end, which
  // the callers leave to the reader).
  static size_t SeparatorRun(const uint8_t* run, size_t count) {
    const unsigned char* separators = SgmlTables::Separators();
    size_t n = 0;
    while (n < count && run[n] != 0 && separators[run[n]]) ++n;  // hot
    return n;
  }
  // 256 flags, one a byte.
  using ByteSet = std::array<bool, 256>;
  static constexpr ByteSet MakeByteSet(std::string_view bytes) {
    ByteSet set{};
    for (char c : bytes) set[static_cast<unsigned char>(c)] = true;
    return set;
  }
  // For skipping scanners: takes the bytes waiting in the input's block up to the first in
  // `stops` (which must hold NUL, an input's end) as ReadChar would read them; answers how many.
  // With byte classes a double-byte character is taken whole, whatever its trail byte is, and a
  // lead byte last in the block stays for ReadChar.
  size_t SkipInBlock(const ByteSet& stops);
  // Answers how many it took.
  size_t SkipNulsInBlock();
  int PeekNonSeparator();
  // Into name_; false (after error 21) when too long.
  bool ReadName();
  // ReadName that also gives the name's hash for the parser's indexes, taken while it is read.
  bool ReadHashedName(uint64_t& hash);
  bool ReadNameInBlock(std::string& out, const unsigned char* map, uint64_t* hash);
  bool ReadRawName();
  int ReadKeyword();
  // Into literal_.
  void ReadLiteral(int quote, bool expand);
  void TakeLiteralRunInBlock(int quote, size_t limit);
  // Both identifiers, each cut to kIdLiteralMax bytes; false when one was longer.
  [[nodiscard]] bool ReadExtIdLits(int keyword, std::string& systemId, std::string& publicId);
  // A group "(a|b)" or, for ReadNameOrGroup, a single name as a list of one; none after an
  // error, or when no group starts here.
  std::unique_ptr<NameList> ReadNameGroup();
  std::unique_ptr<NameList> ReadNameOrGroup();
  static void NormalizeList(std::string& text);
  CountedRef<Atom> InternName() const;
  void CloseAllInputs();
  // Borrowed from the innermost input's storage.
  Atom* BaseDirectory() const;

  // Declarations (SgmlParserDecls.cpp, SgmlParserModels.cpp).
  void ParseEntityDecl();
  void ParseElementDecl();
  void ParseAttlistDecl();
  void ParseNotationDecl();
  void ParseShortrefDecl();
  void ParseUsemapDecl();
  void ExpectDeclEnd();
  // The DTD's notation of the name, made never declared when missing; borrowed, the DTD's table
  // holds it.
  Notation* DefineNotation(const char* name);
  void ApplyGlobalAttrs();
  void ApplyNidrefs();

  // Where an instruction stands. The value is also the kind of the range mark that records it.
  enum class PiContext : int {
    kContent = 6,
    kBeforeDoctype = 7,
    kSubset = 8,
    kAfterDoctype = 9,
  };
  // Where a scan of the prolog stopped.
  enum class PrologStop : int {
    kEnd = 0,          // the input ended, or an error stopped the parse
    kDeclaration = 1,  // at "<!" and a declaration name (DOCTYPE, or a stray one)
    kStartTag = 2,     // at the "<" of the first start tag
  };

  // Prolog (SgmlParserProlog.cpp).
  PrologStop ScanProlog(PiContext context);
  void SkipSgmlDecl();
  int ParseDecls(int stopChar);
  void ParseMarkedSection();
  void SkipIgnoredSection();
  // Entered after "<?".
  void ReadPi(PiContext context);
  void SetDocExtId(CountedRef<ExtId> entity);
  // Makes the DTD and the document when the parser was given none.
  void EnsureModel(ExtId* entity = nullptr);
  void ApplyEntityRc(bool dtdOnly);

  EntityResolver* resolver_;
  EntityRc* entityRc_;
  CountedRef<Dtd> dtd_;
  CountedRef<SgmlDoc> doc_;
  bool stop_ = false;
  bool atEnd_ = false;
  bool endAllowed_ = false;
  bool commentsOn_ = true;
  bool paramRefsOn_ = true;
  bool xml_ = false;
  uint8_t declFlags_ = 0;
  int last_ = -1;
  int instanceReached_ = -1;
  int groupDepth_ = 0;
  int sectionDepth_ = 0;
  const unsigned char* nameMap_;
  std::string name_;
  std::string literal_;
  std::vector<const AttrDef*> specifiedDefs_;  // the definitions the current tag specified
  bool literalCut_ = false;  // the literal being read lost bytes to its limit
  CountedRef<ExtId> docExtId_;
  // A file and a byte in it: where a DOCWEB instruction stood.
  struct Place {
    CountedRef<ExtId> file;
    int64_t position = 0;
  };
  // The first place each DOCWEB entry was named.
  std::unordered_map<const void*, Place> docWebPlaces_;
  // Where the message being reported belongs when the inputs are past it: the DOCWEB whose web
  // is opening, the start of a marked section the document's end closed.
  const Place* placeOverride_ = nullptr;
  bool sectionEndTold_ = false;
  // Set by the content loop when it read a section's "]]>".
  bool sectionClosed_ = false;
  // The document parse this one began inside, and what this one parses (none for a DTD).
  SgmlParser* outerParse_ = nullptr;
  CountedRef<ExtId> parsingDoc_;
  // The outermost parse's: the webs its DOCWEB chains loaded, and the files that gave none.
  int docWebLoads_ = 0;
  std::vector<CountedRef<ExtId>> docWebsGivingNone_;
  // The first DOCTITLE path; the ENTITYRC's default when empty.
  std::string titlePath_;
  AttrDefSet globalSets_[4];

 private:
  struct Input {
    std::unique_ptr<InStream> stream;
    const Entity* entity;
    std::string pending;  // pushed-back bytes, last one read first
    bool spare = false;   // a MemInStream of an internal entity: kept for reuse when closed
    const void* key = nullptr;  // its entry in openCounts_, none when it has none
  };
  // Whether an input with this key (an internal entity, or an identifier) is open.
  bool IsOpen(const void* key) const;
  // Compares keys as equality does, counting each comparison: tests bound the recursion check's
  // work with the count.
  struct CountedKeyEqual {
    size_t* comparisons;
    bool operator()(const void* a, const void* b) const {
      ++*comparisons;
      return a == b;
    }
  };
  struct Nidref {
    CountedRef<Atom> element;
    CountedRef<Atom> attribute;
  };
  void ExpandReference(size_t limit);
  void ExpandCharReference(size_t limit);
  void PutLiteral(int c, size_t limit);
  bool ReadNameInto(std::string& out, const unsigned char* map, bool rawNames,
                    uint64_t* hash = nullptr);
  void TakeNameRestInBlock(std::string& out, const unsigned char* map);
  void ParseElementContent(std::vector<ElementType*>& types);
  void ParseModelGroup();
  void ParseModelGroupBody();
  void ParseContentToken();
  void SkipDataTagPattern();
  // Groups that no model keeps (a model group's, or those of declared content) are read and
  // dropped: the caller then passes none.
  void ReadExceptions(std::unique_ptr<NameList>* exclusions, std::unique_ptr<NameList>* inclusions);
  bool ReadAttlistTarget(int& kind, std::unique_ptr<NameList>& names);
  // Appends the definition, which the DTD's attribute group holds: defs only borrows it.
  bool ReadAttrDef(std::vector<class AttrDef*>& defs);
  bool ReadDeclaredValue(int& code, int& flags, std::unique_ptr<NameList>& group);
  bool ReadDefaultValue(int declared, int flags, int& kind, CountedRef<Atom>& value);
  void MergeAttlist(int kind, NameList* names, class AttrDefList* list);
  void ReadDataAttrs(Entity* entity);
  void ReadExternalEntity(const std::string& entityName, bool parameter, int keyword);
  bool ReadSubsetStart();

  // Instance (SgmlParserInstance.cpp, SgmlParserContent.cpp).
  struct OpenElem {
    ElemNode* node;
    ElemNode* lastChild;
    uint8_t tagFlags;  // kTagNet, kTagPreserve
  };
  struct IdRefCheck {
    ElemNode* node;
    const char* value;  // the node's own value text
    size_t length;
    bool list;
  };
  struct SpecValue {
    AttrDef* def;
    std::string value;
  };
  // A tag's values. Clearing keeps the strings, so a parser that reuses one list reads its tags'
  // values without an allocation each.
  class SpecValues {
   public:
    size_t Size() const { return count_; }
    bool Empty() const { return count_ == 0; }
    SpecValue& operator[](size_t i) { return slots_[i]; }
    const SpecValue& operator[](size_t i) const { return slots_[i]; }
    void Clear() { count_ = 0; }
    // A new last value for the definition, its text empty.
    SpecValue& Add(AttrDef* def) {
      if (count_ == slots_.size()) slots_.emplace_back();
      SpecValue& slot = slots_[count_++];
      slot.def = def;
      slot.value.clear();
      return slot;
    }

   private:
    std::vector<SpecValue> slots_;
    size_t count_ = 0;
  };
  static constexpr uint8_t kTagNet = 0x02;
  static constexpr uint8_t kTagPreserve = 0x04;
  static constexpr size_t kMaxDepth = 48;
  static constexpr size_t kMaxTagValues = 100;
  static constexpr long kMaxEntityOpenings = 10000000;
  void BeginInstance();
  void EndInstance();
  // Opens the webs of the document's DOCWEB entries; one naming a document being loaded is
  // skipped with a warning at the instruction's place.
  void OpenDocWebs();
  // ReadChar with CR LF and a lone CR folded to LF, as content reads them.
  int ReadContentChar() {
    int c = ReadChar();
    return c == '\r' ? FoldCarriageReturn() : c;
  }
  int FoldCarriageReturn();
  // One byte of document text. Inline for the common case; the text's size limit is checked
  // out of line.
  void WriteByte(int c) {
    if (!textCapped_ && textPos_ < TextMark::kMaxPosition) {
      text_->PutChar(static_cast<uint8_t>(c));  // hot
      ++textPos_;
      return;
    }
    WriteByteAtLimit(c);
  }
  void WriteByteAtLimit(int c);
  // After a 0 that ReadChar gave in content: counts it, and the run of them waiting in the
  // input's block, unless it stood for the input's end.
  void DropNuls();
  // A limit of the parser's own stops the parse: no message names one, so message 0 carries it
  // in its text ("WHAT: document"), and a host that shows "Can't open document" names the cause.
  // A limit passed while text is written may be found some bytes away from where the input
  // stands (inside an entity's replacement, or after a block read ahead): its place is
  // approximate, and ApproximatePlace says so while the message is reported.
  void ReportLimit(const char* what, bool approximatePlace = false);
  // The data-run reader of the content loop: the bytes after a run's first one, up to the next
  // byte the loop must look at. One function, so a double-byte build can put its own in place.
  void ReadDataRun(bool net);
  // After a lead byte written as data (double-byte build): its trail byte is written with it
  // whatever markup character it equals, and the open element is flagged; a byte that is no
  // trail byte is read again as it is.
  void ReadTrailByte();
  bool JoinSeparatorsInBlock(const DataRunStops& stops, int mode);
  void FlushBlank();
  void PutChar(int c);
  void ClearNoContent();
  bool CharData() const { return (declFlags_ & kElemCharDataFlag) != 0; }
  void ParseContent();
  void ContentBlank(int c);
  void ContentLineEnd();
  bool ContentCloseBracket();
  void ParseMarkupInContent(bool recordEnd);
  void SkipDeclInContent();
  bool NameStart(int c) const;
  void ParseContentMarkedSection();
  void ParseStartTag(ElementType* type);
  // The type of the undeclared name in name_, made in the DTD; borrowed like DefineNotation's.
  ElementType* UndeclaredType();
  // The DTD's type of the name in name_, hashed as nameHash (through the parser's index), else
  // the undeclared type.
  ElementType* StartTagType(uint64_t nameHash);
  static bool NamedOnlyByAttlist(const ElementType& type);
  ElemNode* MakeNode(ElementType* type, SpecValues& values, int flags);
  void LinkNode(ElemNode* node);
  void StartDeclaredContent(ElementType* type, bool empty);
  bool ParseAttrSpec(AttrDefSet& defs, SpecValues& values, int& flags);
  // The definitions of the set that an attribute specification must visit after its values
  // (those with a link flag, a #CONREF or #REQUIRED default, or a given default), in visiting
  // order; kept per set for the instance, so a tag whose type has none walks nothing.
  const std::vector<AttrDef*>& DefaultsPlanOf(const AttrDefSet& defs) { return PlanOf(defs).defs; }
  // The set's definition of the name, as its Find answers, remembered with the set's plan.
  AttrDef* FindAttrDef(const AttrDefSet& defs, const std::string& name);
  // Reads one "name=value" (or a token alone); notes its definition in `specified`, which
  // belongs to the tag: definitions are shared by every document on the DTD, so no mark of a tag
  // may live in them.
  bool ParseAttrValue(AttrDefSet& defs, SpecValues& values, int& flags,
                      std::vector<const AttrDef*>& specified);
  // The value is NUL-terminated.
  void NoteValue(AttrDef* def, const char* value, int& flags);
  // A plain name="value" read at once; none (nothing read) for anything else.
  AttrDef* TakeAttrInBlock(AttrDefSet& defs, std::string& value);
  void CloseElement();
  void ParseEndTag();
  bool EndTagInBlock();
  void ParseReference();
  void TakeRefNameInBlock(std::string& name);
  void ParseCharReference();
  void PutEntityText(Entity* entity, const std::string& name);
  void PutSdataRef(const char* text);
  void PutDataEntityRef(Entity* entity);
  void DataEntityNode(Entity* entity);
  void CheckEntityAttrs(const char* value);
  void CheckIdRefs();
  void UseNotation(const char* name);
  void ReadTextUntil(const std::string& delimiter, bool references);
  void TakeTextRunInBlock(int first, bool references);
  bool MatchDelimiterRest(const std::string& delimiter, std::string& read);
  static constexpr uint8_t kElemCharDataFlag = 0x08;

  // Instructions (SgmlParserPi.cpp).
  struct PrologPi {
    PiContext context;
    std::string text;
  };
  static constexpr size_t kPiMax = 4096;
  void EnterXmlMode();
  void WritePrologPis();
  std::string MapName(const std::string& name) const;
  void ProcessLinkPi(bool tagLink, std::vector<std::string> tokens);
  void ProcessDocParam(const std::vector<std::string>& tokens);
  std::vector<PrologPi> prologPis_;
  bool seenMarkup_ = false;
  bool docTitleSeen_ = false;

  std::vector<OpenElem> open_;
  std::vector<IdRefCheck> idRefChecks_;
  ElementType* lastStarted_ = nullptr;
  class PagedText* text_ = nullptr;
  std::unique_ptr<DataRunStops> dataRunStops_;  // made with the first instance
  // The double-byte build's byte classes (asked of the variant when the parser is made); null
  // in the single-byte build.
  const uint8_t* byteClasses_ = nullptr;
  static constexpr uint8_t kLeadByteClass = 0x01;
  static constexpr uint8_t kTrailByteClass = 0x02;
  ElemTypeIndex typeIndex_;  // the start tags' lookups, emptied at each instance
  struct DefaultsPlan {
    const AttrDefSet* set = nullptr;
    bool made = false;
    CountedRef<AttrDefList> lists[AttrDefSet::kLists];  // the lists it was made from
    std::vector<AttrDef*> defs;
    // Names the set was asked for and its answers, none included; the lists decide them.
    std::vector<std::pair<std::string, AttrDef*>> names;
  };
  static constexpr size_t kPlanNamesMax = 32;
  DefaultsPlan& PlanOf(const AttrDefSet& defs);
  std::unordered_map<const AttrDefSet*, DefaultsPlan> defaultsPlans_;
  // The plans of recent sets by address, in front of the map; its entries stay put.
  DefaultsPlan* recentPlans_[64] = {};
  int64_t textPos_ = 0;
  bool building_ = false;
  bool pendingBlank_ = false;
  bool textCapped_ = false;
  bool approximatePlace_ = false;
  // NUL bytes dropped from the content, told once when the instance ends, with the place of the
  // first.
  int64_t droppedNuls_ = 0;
  std::string firstNulPlace_;
  int preserve_ = 0;
  int msDepth_ = 0;
  long entityOpenings_ = 0;
  // The SDATA map's answers with their fonts for references in content, by SDATA text.
  std::unordered_map<std::string, std::unique_ptr<SdataReplacement>> sdataAnswers_;

  std::vector<Input> inputs_;
  // How many open inputs each key has, so that opening an entity need not walk the stack, which
  // may be a chain of many thousand entities. A key stays when its count drops to 0: reopening
  // an entity (a document may do so millions of times) allocates nothing.
  size_t keyComparisons_ = 0;
  std::unordered_map<const void*, uint32_t, std::hash<const void*>, CountedKeyEqual> openCounts_{
      16, std::hash<const void*>{}, CountedKeyEqual{&keyComparisons_}};
  // Streams of closed internal entities: a document opens millions of those, each for a short
  // text, and reusing the streams saves an allocation per opening.
  std::vector<std::unique_ptr<MemInStream>> spareStreams_;
  SpecValues spareTagValues_;  // ParseStartTag's value list, kept for the next tag
  std::string attrValue_;      // the value ParseAttrValue reads, its storage kept
  std::vector<AttrValue*> madeValues_;     // MakeNode's values until their node takes them
  std::vector<Nidref> nidrefs_;
  // The SDATA map's answers in this parse, by SDATA text: the replacement or none.
  std::unordered_map<std::string, std::optional<std::string>> sdataCache_;
};

// The literal after separators in an instruction's text: the position after its quote and, in
// length, the bytes up to the same quote; none without a quote or without its close.
const char* PiNextLiteral(const char* text, size_t& length);
// The next token, looking from one byte after the position: a quoted literal (as above), a name
// that may start with "#", or "*" after a separator; none for anything else.
const char* PiNextToken(const char* position, size_t& length);
// The tokens of an instruction after its keyword (literals without their quotes); the text at
// `rest` is the keyword's last byte, as PiNextToken looks one byte further.
std::vector<std::string> PiTokens(const char* rest);

}  // namespace vm
