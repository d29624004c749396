// Merging one document into another as the last child of one of its elements.
#include <cstdint>
#include <vector>

#include "core/CountedRef.h"
#include "core/PagedText.h"
#include "core/Reentry.h"
#include "core/TempPagedText.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ElementType.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/resources/SgmlHost.h"

namespace vm {

// The steps of SgmlDoc::MergeDoc, in order. Every check comes before the first change, so a
// refused merge leaves the target as it was.
class DocMerger {
 public:
  DocMerger(SgmlDoc& target, ElemNode* element, SgmlDoc& other)
      : target_(target), element_(element), other_(other) {}

  // The checks, which change nothing: false refuses the merge.
  bool Allowed();
  // Needs a successful Allowed() on this same object just before, because that call fills in the
  // three offsets used by the steps below.
  void Run();

 private:
  bool TypesAgree();
  bool FitsTheTextLimit() const;
  void MapTypes();
  void ShiftFollowing(ElemNode* copy);
  std::vector<TextMark*> TakePrologMarks();
  void RebuildText(const std::vector<TextMark*>& prolog);
  void MergeMarks();
  TextMark* CopyOfOtherMark(const TextMark* mark) const;
  void CloneEntities();

  SgmlDoc& target_;
  ElemNode* element_;
  SgmlDoc& other_;
  // Where the other's text goes in, measured in the target's text as it was before the merge.
  int64_t insertion_ = 0;
  int64_t length_ = 0;
  int64_t oldRootEnd_ = 0;
};

namespace {

// The target's type of the same name must declare what the other's declares.
bool Agree(const ElementType* mine, const ElementType* theirs) {
  // Flags must be equal, and since the attribute counts must match too, finding a partner for each
  // of their definitions is enough. Definitions pair up by name, so their order may differ.
  if (mine->Flags() != theirs->Flags()) return false;
  const AttrDefSet& a = mine->Attrs();
  const AttrDefSet& b = theirs->Attrs();
  if (a.Count() != b.Count()) return false;
  for (size_t i = 0; i < b.Count(); ++i) {
    const AttrDef* def = b.GetAt(i);
    const AttrDef* match = a.FindByAtom(def->Name());
    if (!match || match->DeclaredValue() != def->DeclaredValue() ||
        match->DefaultKind() != def->DefaultKind() || match->Flags() != def->Flags()) {
      return false;
    }
    // Defaults are compared when both sides have one; a default present on one side alone does not
    // refuse the merge.
    if (match->DefaultValue() && def->DefaultValue() &&
        match->DefaultValue() != def->DefaultValue()) {
      return false;
    }
  }
  return true;
}

// Null means the target does not use a type of that name yet, which MapTypes answers with a copy.
ElementType* TargetTypeNamed(const SgmlDoc& doc, const ElementType* type) {
  for (ElemTypeUse* use = doc.FirstElementType(); use; use = use->NextUse()) {
    if (use->Type()->Name() == type->Name()) return use->Type();
  }
  return nullptr;
}

// Relies on the prolog kinds being the highest values of the mark kinds.
bool IsProlog(int kind) { return kind >= TextMark::kPrologPiBefore; }

}  // namespace

// A type the target lacks cannot conflict, so it passes.
bool DocMerger::TypesAgree() {
  for (ElemTypeUse* use = other_.FirstElementType(); use; use = use->NextUse()) {
    ElementType* mine = TargetTypeNamed(target_, use->Type());
    if (mine && !Agree(mine, use->Type())) return false;
  }
  return true;
}

bool DocMerger::FitsTheTextLimit() const {
  return target_.TextLength() + length_ <= TextMark::kMaxPosition;
}

// Leaves in the user slot of each type the other document uses the target's type of the same name.
void DocMerger::MapTypes() {
  for (ElemTypeUse* use = other_.FirstElementType(); use; use = use->NextUse()) {
    ElementType* mine = TargetTypeNamed(target_, use->Type());
    if (!mine) {
      // The target's use record holds the copy.
      CountedRef<ElementType> copy = ElementType::Copy(use->Type());
      // The pointer is taken before the move below empties the local reference.
      mine = copy.Get();
      auto* use = new (target_.GetArena()) ElemTypeUse(std::move(copy));
      // A record pushed on an empty list is also its last one, and appending relies on that
      // pointer.
      if (target_.typeUses_.IsEmpty()) target_.lastTypeUse_ = use;
      target_.typeUses_.Push(use);
    }
    use->Type()->SetUserSlot(mine);
  }
}

// Makes room after the copy, which must already be linked to its parent. Ancestors start before
// the insertion, so they just grow at the end, while whatever follows them moves whole. With 5
// bytes inserted at 20, an ancestor [10,20) becomes [10,25) and its next sibling [22,30) becomes
// [27,35).
void DocMerger::ShiftFollowing(ElemNode* copy) {
  for (ElemNode* e = copy; e; e = e->Parent()) {
    if (e != copy) e->SetEnd(int64_t{e->End()} + length_);
    for (ElemNode* s = e->NextSibling(); s; s = s->NextSibling()) {
      // The sibling's whole subtree, depth first without recursion.
      ElemNode* node = s;
      while (node) {
        node->ShiftBy(length_);
        if (node->FirstChild()) {
          node = node->FirstChild();
          continue;
        }
        while (node != s && !node->NextSibling()) node = node->Parent();
        // Back at s the walk stops, as the outer loop takes s's own siblings.
        node = node == s ? nullptr : node->NextSibling();
      }
    }
  }
}

// Makes one pass per kind, so the result is grouped by kind and keeps list order within each. The
// marks are then held by the returned vector alone until Run appends them again.
std::vector<TextMark*> DocMerger::TakePrologMarks() {
  std::vector<TextMark*> taken;
  target_.firstPrologMark_ = nullptr;
  for (int kind = TextMark::kPrologPiBefore; kind <= TextMark::kPrologPiAfter; ++kind) {
    TextMark* previous = nullptr;
    for (TextMark* m = target_.marks_.First(); m;) {
      // Read before the mark is unlinked; previous stays put after a removal, since it still
      // precedes the next mark.
      TextMark* next = m->NextMark();
      if (m->Kind() == kind) {
        taken.push_back(target_.marks_.RemoveAfter(previous));
      } else {
        previous = m;
      }
      m = next;
    }
  }
  return taken;
}

namespace {

// Copies one contiguous stretch per round. With 900 bytes wanted and 400 left on the page, it
// copies 400, then looks up the next page for the rest. An empty range copies nothing.
void CopyStoreText(PagedText& from, int64_t start, int64_t end, PagedText& to) {
  while (start < end) {
    const uint8_t* pageEnd;
    const uint8_t* text = from.TextAt(static_cast<int32_t>(start), &pageEnd);
    int64_t run = pageEnd - text < end - start ? pageEnd - text : end - start;
    for (int64_t i = 0; i < run; ++i) to.PutChar(text[i]);
    start += run;
  }
}

}  // namespace

// With insertion 50, length 20, old root end 80 and 6 prolog bytes, the new text is 50 + 20 + 30 +
// 6 = 106 bytes, and the prolog begins at 100.
void DocMerger::RebuildText(const std::vector<TextMark*>& prolog) {
  PagedText& old = *target_.Text();
  CountedRef<TempPagedText> text = MakeCounted<TempPagedText>();
  text->BeginWrite();
  CopyStoreText(old, 0, insertion_, *text);
  CopyStoreText(*other_.Text(), 0, length_, *text);
  // Up to the root's old end: the moved root end is where the prolog texts begin.
  CopyStoreText(old, insertion_, oldRootEnd_, *text);
  for (TextMark* mark : prolog) {
    int64_t start = text->WrittenLength();
    CopyStoreText(old, mark->Position(), mark->End(), *text);
    // The range is replaced after its text is copied, because the old positions are needed to find
    // that text.
    mark->SetRange(start, text->WrittenLength());
  }
  target_.textLength_ = text->WrittenLength();
  text->EndWrite();
  // Comes last: this releases the old store, which every copy above reads.
  target_.SetText(std::move(text));
}

// The result is a new mark, so the other document keeps its own. Null comes back for kinds
// MergeMarks has already filtered out, as it appends the result unchecked.
TextMark* DocMerger::CopyOfOtherMark(const TextMark* mark) const {
  int64_t at = int64_t{mark->Position()} + insertion_;
  switch (mark->Kind()) {
    case TextMark::kLineEnd:
    case TextMark::kTab:
      return new TextMark(mark->Kind(), at);
    case TextMark::kEntityRef: {
      auto* ref = static_cast<const EntityRefMark*>(mark);
      return new EntityRefMark(at, ref->GetNotation(), ref->GetEntity(), true);
    }
    case TextMark::kContentPi:
      return new RangeMark(mark->Kind(), at, int64_t{mark->End()} + insertion_);
    default:
      return nullptr;  // notation runs, SDATA records and prolog marks stay with their document
  }
}

// Empties the target's list and refills it by merging two runs, both expected in ascending
// position.
void DocMerger::MergeMarks() {
  std::vector<TextMark*> mine;
  while (TextMark* m = target_.marks_.RemoveAfter(nullptr)) mine.push_back(m);
  std::vector<const TextMark*> theirs;
  for (const TextMark* m = other_.Marks().First(); m; m = m->NextMark()) {
    int kind = m->Kind();
    if (kind == TextMark::kNotationRun || kind == TextMark::kSdata || IsProlog(kind)) continue;
    theirs.push_back(m);
  }
  size_t i = 0;
  size_t j = 0;
  // Marks before the insertion keep their place; one exactly at it moves with the text behind it.
  for (; i < mine.size() && mine[i]->Position() < insertion_; ++i) target_.marks_.Append(mine[i]);
  while (i < mine.size() || j < theirs.size()) {
    // Compares final positions, and a tie goes to the other's mark. With insertion 50 and length
    // 20, the target's mark at 50 and the other's at 20 both land on 70, and the other's comes
    // first.
    bool takeMine =
        j == theirs.size() || (i < mine.size() && int64_t{mine[i]->Position()} + length_ <
                                                      int64_t{theirs[j]->Position()} + insertion_);
    if (takeMine) {
      mine[i]->ShiftBy(length_);
      target_.marks_.Append(mine[i++]);
    } else {
      target_.marks_.Append(CopyOfOtherMark(theirs[j++]));
    }
  }
}

// Takes just the entities with an external identifier. Where the target already defines the name,
// its own definition stays and the clone is disposed of.
void DocMerger::CloneEntities() {
  for (Entity* e = other_.FirstEntity(); e; e = other_.NextEntity()) {
    if (e->GetExtId()) target_.AddEntity(e->Clone());
  }
}

// Also computes the offsets for Run, once the null checks have passed.
bool DocMerger::Allowed() {
  if (&other_ == &target_ || !element_ || !other_.Root() || !target_.Root() || !target_.Text() ||
      !other_.Text()) {
    return false;
  }
  insertion_ = element_->End();
  length_ = int64_t{other_.Root()->End()} - other_.Root()->Start();
  oldRootEnd_ = target_.Root()->End();
  return TypesAgree() && FitsTheTextLimit();
}

// The order matters: the copy is linked before its ancestors are walked, and prolog marks leave
// the list before MergeMarks could shift them.
void DocMerger::Run() {
  MapTypes();
  ElemNode* copy = other_.Root()->CloneInto(target_, insertion_);
  element_->AppendChild(copy);
  ShiftFollowing(copy);
  std::vector<TextMark*> prolog = TakePrologMarks();
  RebuildText(prolog);
  MergeMarks();
  // Prolog text now ends the store, so these marks go last to keep the list in position order.
  for (TextMark* mark : prolog) target_.marks_.Append(mark);
  target_.firstPrologMark_ = prolog.empty() ? nullptr : prolog.front();
  CloneEntities();
  target_.textDerived_.reset();
  if (SgmlHost* host = CurrentSgmlHost()) host->DocumentMerged(&target_);
}

int SgmlDoc::MergeDoc(ElemNode* element, SgmlDoc& other) {
  if (!DocMerger(*this, element, other).Allowed()) return 0;
  // The merge replaces the target's text and shifts its elements: from inside a host call, where
  // a frame beneath may be formatting or laying out the document, it waits for the outermost
  // frame, both documents held until then.
  RunWhenSafe([target = CountedRef<SgmlDoc>::Share(this), element,
               source = CountedRef<SgmlDoc>::Share(&other)] {
    // A new merger measures and checks again, since either document may have changed while the
    // work waited. If the merge is no longer allowed, nothing happens, although the caller was
    // already told 1.
    DocMerger merger(*target, element, *source);
    if (merger.Allowed()) merger.Run();
  });
  return 1;
}

}  // namespace vm
