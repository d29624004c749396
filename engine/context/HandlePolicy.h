// The kinds of handles and, per kind, what a registry entry holds of its object and what the
// registry asks of it. The objects behind handles need no common base: the kind's policy knows
// their type.
#pragma once

#include <cstdint>

namespace vm {

class ExtId;
class SgmlDoc;

enum class HandleKind : int {
  kDtd = 0,
  kDoc = 1,
  kSsh = 2,
  kNav = 3,
  kWeb = 4,
  kAnchor = 5,
  kTag = 6,
  kEnt = 7,
  kNot = 8,
  kTagSet = 9,
  kSelSet = 10,
};

inline constexpr int kHandleKindCount = 11;

struct HandlePolicy {
  enum class Hold : uint8_t {
    kNothing,    // the object lives on its own terms (webs, anchors)
    kUse,        // one use of a counted object, given back when the entry goes
    kHandleRef,  // one handle reference, which keeps the object out of a cache's reach
    kOwned,      // made for the handle and deleted with the entry: each registration is new
  };

  Hold hold;
  // Takes the hold on the object of a new entry; none when the kind holds nothing or owns it.
  void (*take)(void* object);
  // Lets go when the entry goes: gives back the use or the reference, deletes an owned object.
  void (*letGo)(void* object);
  // The external identifier the object was loaded from; none: the kind has none.
  ExtId* (*externalId)(const void* object);
  // Whether the object stands on the document, so that unloading it takes the entry; none:
  // never.
  bool (*refersTo)(const void* object, const SgmlDoc* document);
  // Whether two different objects of the kind count as the same thing to the host; none: only
  // the same object does.
  bool (*equal)(const void* a, const void* b);
};

// The policy of each kind.
const HandlePolicy& PolicyOf(HandleKind kind);

}  // namespace vm
