// The tree-cursor family of exports: HTAGs made on a document, moved through its tree, compared,
// read (names, flags, attributes, text, ranges, locations), and the objects behind handles
// followed or shown.
#include <cstdint>
#include <string>

#include "VmExportBodies.h"
#include "api/AttrCodes.h"
#include "api/HostCopy.h"
#include "context/ExtEntHandle.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/CountedRef.h"
#include "core/Reentry.h"
#include "layout/WebAnchor.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/ContentNameToken.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "web/ElementAttributes.h"
#include "web/GraphicInDocs.h"
#include "web/LocationLadder.h"
#include "web/TagCursor.h"
#include "web/TeiPointer.h"

namespace vm {
namespace {

// Resolves host handles to tree cursors and documents through the current host's registry, then
// moves, compares, reads or activates what they name. Navigation changes the registered cursor in
// place, so the host keeps one handle while its place changes. Helpers in the unnamed namespace
// compute the flag words, the comparison codes and the activation steps, and the exports check
// their arguments and call them. A handle that resolves to nothing gives the export's failure
// value instead of an error. Paths that hand a document on to be shown or followed take a counted
// reference first, so it outlives the call.
HostContext& Host() { return *GetCurrentHost(); }
HandleRegistry& Handles() { return Host().Handles(); }

TagCursor* CursorOf(VmHTag tag) { return Handles().LookupTagHandle(HandleFromWord(tag)); }
SgmlDoc* DocOf(VmHDoc doc) { return Handles().LookupDocHandle(HandleFromWord(doc)); }

// The element at the cursor, none at a gap or for a bad handle.
ElemNode* ElementAt(VmHTag tag) {
  TagCursor* cursor = CursorOf(tag);
  return cursor ? cursor->Current() : nullptr;
}

// The element at the cursor, or at a gap the element the gap lies in.
ElemNode* ElementAtOrAround(const TreeCursor& cursor) {
  return cursor.OnGap() ? cursor.Parent() : cursor.Current();
}

// Declared ANY content. The flag byte's character-data bit is set by ANY, by mixed content and
// by an element type that was never declared; only the first and the last take any content.
bool TakesAnyContent(const ElementType& type) {
  // With the bit set, three cases remain. No model at all means an undeclared type, which takes
  // anything; a model without a root does not count as ANY; otherwise the root must be the single
  // name token #ANY, which tells ANY from mixed content.
  if (!(type.Flags() & kElemCharData)) return false;
  ContentModel* model = type.Model();
  ContentToken* root = model ? model->Root() : nullptr;
  if (!root) return !model;
  ContentNameToken* name = root->AsNameToken();
  return name && name->Name() == "#ANY";
}

// 1 EMPTY, 4 CDATA, 8 RCDATA, 16 ANY, 0 element or mixed content.
VmWord ContentKind(const ElementType& type) {
  // The masked bits are compared as a whole value, not tested one by one. ANY is asked before
  // EMPTY, so a type that meets both tests answers 16.
  const int declared = type.Flags() & kElemContentMask;
  if (declared == kElemRcdata) return 8;
  if (declared == kElemCdata) return 4;
  if (TakesAnyContent(type)) return 16;
  if (declared == kElemEmpty) return 1;
  return 0;
}

// Adds independent bits to the content kind: 0x80 when the type declares attributes, 0x100 when
// the element's value array has a first entry, and the node's flag bits 1 and 2 moved up to 0x20
// and 0x40. An EMPTY element with a declared attribute and a value present gives 1 + 0x80 + 0x100
// = 0x181.
VmWord ElementFlagWord(const ElemNode& node) {
  VmWord flags = ContentKind(*node.Type());
  if (node.Type()->Attrs().Count() > 0) flags |= 0x80;
  const AttrValue* const* values = node.GetAttrs();
  if (values && values[0]) flags |= 0x100;
  if (node.Flags() & 0x01) flags |= 0x20;
  if (node.Flags() & 0x02) flags |= 0x40;
  return flags;
}

// A gap is 2, plus the kind of the element it lies in when that holds character data.
VmWord GapFlagWord(const ElemNode* parent) {
  // The possible answers are 2, 6 (CDATA), 10 (RCDATA) and 18 (ANY). EMPTY's 1 is dropped, since
  // adding it would give 3.
  const VmWord kind = parent ? ContentKind(*parent->Type()) : 0;
  return kind == 1 ? 2 : 2 + kind;
}

// The parent steps from the place at b (from the element a gap lies in, counted as one) up to
// the element at a; 0 when that element is no ancestor of it.
int AncestorDepth(const TreeCursor& a, const TreeCursor& b) {
  const ElemNode* target = a.Current();
  // A cursor on a gap has no current element and so can be nobody's ancestor.
  if (!target) return 0;
  int steps = 1;
  // A gap starts at the element holding it, an element at its parent. Both a child element of a
  // and a gap directly inside a therefore answer 1, and a grandchild answers 2.
  for (const ElemNode* up = b.OnGap() ? b.Parent() : b.Current()->Parent(); up;
       up = up->Parent(), ++steps) {
    if (up == target) return steps;
  }
  return 0;
}

// Answers 0 for the same place, 1 when b lies directly in a and 2 when deeper, 3 and 4 for the
// reverse, 5 when a comes before b, 6 when after, and 7 for different documents or no relation
// found.
VmWord CompareCursors(const TreeCursor& a, const TreeCursor& b) {
  if (a.Document() != b.Document()) return 7;
  if (a.SamePlace(b)) return 0;
  int64_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  a.GetRange(a0, a1);
  b.GetRange(b0, b1);
  // Ends are exclusive here: ranges 10..20 and 20..30 only touch, so the first is before the
  // second and the answer is 5.
  if (b0 >= a1) return 5;
  if (a0 >= b1) return 6;
  if (a0 != b0 || a1 != b1) {
    // The ranges already prove containment, so a depth of 0 answers 2 just as a deeper one does.
    // With a at 10..50 and b at 20..30, only a parent link straight from b to a gives 1.
    if (b0 >= a0 && a1 >= b1) return AncestorDepth(a, b) == 1 ? 1 : 2;
    if (a0 >= b0 && b1 >= a1) return AncestorDepth(b, a) == 1 ? 3 : 4;
  }
  // Equal ranges, as when one element is the whole content of another, cannot show which is the
  // outer one; the parent chain decides.
  if (int depth = AncestorDepth(a, b)) return depth == 1 ? 1 : 2;
  if (int depth = AncestorDepth(b, a)) return depth == 1 ? 3 : 4;
  return 7;
}

// Applies the move to the registered cursor itself. A bad handle and a move that the cursor
// refuses both answer 0, so the host cannot tell them apart.
template <typename Move>
VmWord MoveCursor(VmHTag tag, Move move) {
  TagCursor* cursor = CursorOf(tag);
  return cursor && move(*cursor) ? 1 : 0;
}

void ActivateCursor(const TagCursor& cursor) {
  CountedRef<SgmlDoc> document = CountedRef<SgmlDoc>::Share(cursor.Document());
  int64_t start = 0, end = 0;
  cursor.GetRange(start, end);
  // The range goes out as start and length, so 120..150 is passed as 120 and 30. At a gap the
  // element argument is null and the offsets alone give the place.
  Host().ShowRange(document.Get(), cursor.Current(), document.Get(), static_cast<int32_t>(start),
                   static_cast<int32_t>(end - start), 1);
}

void ActivateEntity(ExtId* entity) {
  if (!entity) return;
  // The reference spans both attempts, because the entity is used again after the first one
  // returns. Only an external entity with a notation gets the second attempt.
  CountedRef<ExtId> held = CountedRef<ExtId>::Share(entity);
  if (ShowGraphicInDocs(entity)) return;
  auto* external = dynamic_cast<ExternalEntity*>(entity);
  if (external && external->GetNotation()) Host().ShowGraphicRegion(nullptr, entity, nullptr);
}

}  // namespace
}  // namespace vm

namespace vm::exports {

VmWord VmGetRootTag(VmHDoc doc) {
  SgmlDoc* document = DocOf(doc);
  return document && document->Root() ? Handles().RegisterTag(document, document->Root()) : 0;
}

VmWord VmGetTagDoc(VmHTag tag) {
  TagCursor* cursor = CursorOf(tag);
  return cursor ? Handles().RegisterDoc(cursor->Document()) : 0;
}

VmWord VmFindTagById(VmHDoc doc, const char* id) {
  SgmlDoc* document = DocOf(doc);
  if (!document || !id) return 0;
  // Folding rewrites the characters in place, so it works on a copy and the host's text stays
  // unchanged.
  std::string folded(id);
  document->FoldName(folded.data());
  ElemNode* element = document->FindById(folded.c_str());
  return element ? Handles().RegisterTag(document, element) : 0;
}

VmWord VmFindTagByTei(VmHDoc doc, const char* pointer) {
  SgmlDoc* document = DocOf(doc);
  if (!document || !document->Root() || !pointer) return 0;
  TagCursor cursor(document, nullptr);
  if (!EvalTeiPointer(cursor, pointer, nullptr, nullptr)) return 0;
  return Handles().RegisterTag(cursor);
}

VmWord VmFindTagAtPos(VmHDoc doc, VmWord position) {
  SgmlDoc* document = DocOf(doc);
  const ElemNode* root = document ? document->Root() : nullptr;
  // The root's end offset is itself accepted: with a root at 0..100, position 100 is looked up and
  // 101 answers 0.
  if (!root || !document->Text() || position < root->Start() || position > root->End()) return 0;
  ElemNode* element = document->ElemAt(position);
  return element ? Handles().RegisterTag(document, element) : 0;
}

VmWord VmDupTag(VmHTag tag) {
  TagCursor* cursor = CursorOf(tag);
  return cursor ? Handles().RegisterTag(*cursor) : 0;
}

VmWord VmTagParent(VmHTag tag) {
  return MoveCursor(tag, [](TagCursor& cursor) { return cursor.MoveUp(); });
}

VmWord VmTagFirstChild(VmHTag tag) {
  return MoveCursor(tag, [](TagCursor& cursor) { return cursor.MoveDown(); });
}

VmWord VmTagPrevSibling(VmHTag tag) {
  return MoveCursor(tag, [](TagCursor& cursor) { return cursor.MovePrev(); });
}

VmWord VmTagNextSibling(VmHTag tag) {
  return MoveCursor(tag, [](TagCursor& cursor) { return cursor.MoveNext(); });
}

VmWord VmTagMoveTei(VmHTag tag, const char* pointer) {
  TagCursor* cursor = CursorOf(tag);
  if (!cursor || !pointer) return 0;
  // Evaluated on a copy: a pointer that fails part way leaves the cursor where it was.
  TagCursor copy(*cursor);
  if (!EvalTeiPointer(copy, pointer, cursor->Current(), nullptr)) return 0;
  // The handle is looked up again after the evaluation, so that one gone by then answers 0 instead
  // of being written through an old pointer.
  if (!(cursor = CursorOf(tag))) return 0;
  cursor->Assign(copy);
  return 1;
}

// A bad handle answers 7, the same as two unrelated places, because 0 would mean the same place.
VmWord VmCompareTags(VmHTag tagA, VmHTag tagB) {
  TagCursor* a = CursorOf(tagA);
  TagCursor* b = CursorOf(tagB);
  return a && b ? CompareCursors(*a, *b) : 7;
}

const char* VmGetTagName(VmHTag tag) {
  TagCursor* cursor = CursorOf(tag);
  return cursor ? cursor->NodeName() : nullptr;
}

const char* VmGetTagId(VmHTag tag) {
  ElemNode* element = ElementAt(tag);
  return element ? element->GetIdValue() : nullptr;
}

// 0 is also a valid answer, for an element with element or mixed content and no other bit set, so
// it does not prove the handle bad.
VmWord VmGetTagFlags(VmHTag tag) {
  TagCursor* cursor = CursorOf(tag);
  if (!cursor) return 0;
  return cursor->OnGap() ? GapFlagWord(cursor->Parent()) : ElementFlagWord(*cursor->Current());
}

VmWord VmGetTagEnt(VmHTag tag) {
  ElemNode* element = ElementAt(tag);
  // The cast turns an entity of another kind into null, so it answers 0 like an element without an
  // entity.
  auto* entity = element ? dynamic_cast<ExternalEntity*>(element->GetEntity()) : nullptr;
  return entity ? Handles().RegisterEnt(entity) : 0;
}

VmWord VmGetTagAttrCount(VmHTag tag) {
  TagCursor* cursor = CursorOf(tag);
  return cursor ? cursor->AttrCount() : 0;
}

const char* VmGetTagAttrName(VmHTag tag, VmWord index) {
  TagCursor* cursor = CursorOf(tag);
  // The index counts from 0 and is checked at full word width before it is narrowed to int;
  // narrowed first, a huge value could wrap into the valid range.
  if (!cursor || index < 0 || index >= cursor->AttrCount()) return nullptr;
  return cursor->AttrName(static_cast<int>(index));
}

VmWord VmGetTagAttrType(VmHTag tag, const char* attrName) {
  ElemNode* element = ElementAt(tag);
  const AttrDef* def = element && attrName ? element->FindAttrDef(attrName) : nullptr;
  return def ? GetAttrValueCode(def->DeclaredValue()) : 0;
}

const char* VmGetTagAttrDefault(VmHTag tag, const char* attrName) {
  ElemNode* element = ElementAt(tag);
  const AttrDef* def = element && attrName ? element->FindAttrDef(attrName) : nullptr;
  return def ? AttrDefaultText(*def) : nullptr;
}

const char* VmGetTagAttrValue(VmHTag tag, const char* attrName) {
  TagCursor* cursor = CursorOf(tag);
  return cursor && attrName ? cursor->AttrValue(attrName) : nullptr;
}

VmWord VmGetTagTextLen(VmHTag tag, VmWord raw) {
  TagCursor* cursor = CursorOf(tag);
  return cursor ? cursor->TextLength(raw != 0) : 0;
}

VmWord VmGetTagText(VmHTag tag, VmWord raw, char* buffer, VmWord size) {
  TagCursor* cursor = CursorOf(tag);
  // The result 1 says that the arguments were usable and the copy was made, not how much text
  // there was.
  if (!cursor || !buffer || size < 1) return 0;
  cursor->CopyText(raw != 0, buffer, size);
  return 1;
}

VmWord VmGetTagRange(VmHTag tag, VmWord* startOut, VmWord* lengthOut) {
  TagCursor* cursor = CursorOf(tag);
  // Both addresses are required, and on failure neither is written.
  if (!cursor || !startOut || !lengthOut) return 0;
  int64_t start = 0, end = 0;
  cursor->GetRange(start, end);
  *startOut = start;
  *lengthOut = end - start;
  return 1;
}

char* VmGetTagLocation(VmHTag tag, char* buffer, VmWord size) {
  TagCursor* cursor = CursorOf(tag);
  if (!cursor || !buffer || size < 1) return nullptr;
  std::string ladder;
  // A gap has no element to describe, so its ladder is built from the text offset instead.
  if (cursor->OnGap()) {
    LadderForPosition(ladder, *cursor->Document(), cursor->StartOffset());
  } else {
    LadderWriteStart(ladder, cursor->Current());
  }
  return CopyToHostBuffer(ladder, buffer, size);
}

void VmFollowTagLink(VmHTag tag) {
  TagCursor* cursor = CursorOf(tag);
  if (!cursor || cursor->OnGap()) return;
  CountedRef<SgmlDoc> document = CountedRef<SgmlDoc>::Share(cursor->Document());
  Host().ResolveLinkEnds(nullptr, document.Get(), cursor->Current(), 0);
}

VmWord VmFollowLocation(VmHTag tag, const char* location) {
  TagCursor* cursor = CursorOf(tag);
  if (!cursor || !location) return 0;
  CountedRef<SgmlDoc> document = CountedRef<SgmlDoc>::Share(cursor->Document());
  return FollowLocationLadder(document.Get(), cursor->Current(), location);
}

void VmActivateHandle(VmHandle handle) {
  HandleEntry* entry = Handles().Lookup(HandleFromWord(handle));
  if (!entry) return;
  // The kind is what makes each static_cast valid: it must match the type of the object stored in
  // the entry. Kinds without a case here do nothing.
  switch (entry->Kind()) {
    case HandleKind::kAnchor:
      static_cast<WebAnchor*>(entry->Object())->Locate(nullptr);
      break;
    case HandleKind::kTag:
      ActivateCursor(*static_cast<TagCursor*>(entry->Object()));
      break;
    case HandleKind::kEnt:
      ActivateEntity(static_cast<EntHandle*>(entry->Object())->Entity());
      break;
    default:
      break;
  }
}

VmWord VmShowAttrDialog(VmHWnd owner, VmHTag tag) {
  TagCursor* cursor = CursorOf(tag);
  // At a gap the dialog shows the attributes of the element around it, unlike the attribute type
  // and default exports, which find no element there.
  ElemNode* element = cursor ? ElementAtOrAround(*cursor) : nullptr;
  if (!element) return 0;
  // Keeps the document object alive past the dialog, so that its closing state can still be asked
  // afterwards.
  CountedRef<SgmlDoc> document = CountedRef<SgmlDoc>::Share(cursor->Document());
  ChoiceList* list = ListElementAttributes(document.Get(), element);
  if (!list) return 0;
  Host().ShowElementAttrs(owner, nullptr, document.Get(), element, list);
  // The dialog's events may have unloaded the element's document.
  return IsClosing(document.Get()) ? 0 : 1;
}

}  // namespace vm::exports
