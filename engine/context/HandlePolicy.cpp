// What the entries of each handle kind hold, and how their objects compare.
#include "context/HandlePolicy.h"

#include <cstring>

#include "context/DocSelSet.h"
#include "context/DocTagSet.h"
#include "context/EntHandle.h"
#include "web/TagCursor.h"
#include "core/StrRoutines.h"
#include "sgml/model/DtdSnapshot.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "style/Navigator.h"
#include "style/StyleSheet.h"

namespace vm {
namespace {

template <typename T>
T* As(void* object) {
  return static_cast<T*>(object);
}
template <typename T>
const T* As(const void* object) {
  return static_cast<const T*>(object);
}

template <typename T>
void TakeUse(void* object) {
  As<T>(object)->AddRef();
}
template <typename T>
void GiveUseBack(void* object) {
  As<T>(object)->Release();
}
template <typename T>
void DeleteOwned(void* object) {
  delete As<T>(object);
}

bool BothHave(const char* a, const char* b) { return a && b; }

// By public identifier (byte for byte), else by system identifier, else by name (both without
// regard to case), whichever both notations have first.
bool NotationsEqual(const void* first, const void* second) {
  const Notation& a = *As<Notation>(first);
  const Notation& b = *As<Notation>(second);
  if (BothHave(a.GetPublicId(), b.GetPublicId()))
    return std::strcmp(a.GetPublicId(), b.GetPublicId()) == 0;
  if (BothHave(a.GetSystemId(), b.GetSystemId()))
    return StrCmpI(a.GetSystemId(), b.GetSystemId()) == 0;
  if (BothHave(a.Name(), b.Name())) return StrCmpI(a.Name(), b.Name()) == 0;
  return false;
}

bool EntitiesEqual(const void* first, const void* second) {
  return SameEntity(*As<EntHandle>(first), *As<EntHandle>(second));
}

// Two cursors are the same place when document, parent, previous, next and current agree: two
// gaps of one parent differ by their neighbours.
bool CursorsEqual(const void* first, const void* second) {
  return As<TagCursor>(first)->SamePlace(*As<TagCursor>(second));
}

const HandlePolicy kPolicies[kHandleKindCount] = {
    // HDTD
    {HandlePolicy::Hold::kUse, TakeUse<DtdSnapshot>, GiveUseBack<DtdSnapshot>,
     [](const void* object) { return As<DtdSnapshot>(object)->Id(); }, nullptr, nullptr},
    // HDOC
    {HandlePolicy::Hold::kUse, TakeUse<SgmlDoc>, GiveUseBack<SgmlDoc>,
     [](const void* object) { return As<SgmlDoc>(object)->Entity(); },
     [](const void* object, const SgmlDoc* document) { return object == document; }, nullptr},
    // HSSH
    {HandlePolicy::Hold::kHandleRef, [](void* object) { As<StyleSheet>(object)->AddHandleRef(); },
     [](void* object) { As<StyleSheet>(object)->DropHandleRef(); },
     [](const void* object) { return As<StyleSheet>(object)->Entity(); }, nullptr, nullptr},
    // HNAV: one handle reference, which keeps the navigator in its cache.
    {HandlePolicy::Hold::kHandleRef, [](void* object) { As<Navigator>(object)->AddHandleRef(); },
     [](void* object) { As<Navigator>(object)->DropHandleRef(); },
     [](const void* object) { return As<Navigator>(object)->Entity(); }, nullptr, nullptr},
    // HWEB
    {HandlePolicy::Hold::kNothing, nullptr, nullptr, nullptr, nullptr, nullptr},
    // HANCHOR
    {HandlePolicy::Hold::kNothing, nullptr, nullptr, nullptr, nullptr, nullptr},
    // HTAG
    {HandlePolicy::Hold::kOwned, nullptr, DeleteOwned<TagCursor>, nullptr,
     [](const void* object, const SgmlDoc* document) {
       return As<TagCursor>(object)->Document() == document;
     },
     CursorsEqual},
    // HENT: a document's entity goes with the document.
    {HandlePolicy::Hold::kOwned, nullptr, DeleteOwned<EntHandle>,
     [](const void* object) { return As<EntHandle>(object)->Entity(); },
     [](const void* object, const SgmlDoc* document) {
       return As<EntHandle>(object)->Owner() == document;
     },
     EntitiesEqual},
    // HNOT: its own identifiers only, which the identifier exports read from the notation.
    {HandlePolicy::Hold::kUse, TakeUse<Notation>, GiveUseBack<Notation>, nullptr, nullptr,
     NotationsEqual},
    // HTAGSET, HSELSET: owned sets, each with one use of its document.
    {HandlePolicy::Hold::kOwned, nullptr, DeleteOwned<DocTagSet>, nullptr,
     [](const void* object, const SgmlDoc* document) {
       return As<DocTagSet>(object)->Document() == document;
     },
     nullptr},
    {HandlePolicy::Hold::kOwned, nullptr, DeleteOwned<DocSelSet>, nullptr,
     [](const void* object, const SgmlDoc* document) {
       return As<DocSelSet>(object)->Document() == document;
     },
     nullptr},
};

}  // namespace

const HandlePolicy& PolicyOf(HandleKind kind) { return kPolicies[static_cast<int>(kind)]; }

}  // namespace vm
