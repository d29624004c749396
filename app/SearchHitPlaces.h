// Where a search hit lies in a document: the searched elements that hold it, the title holding it
// and the block it belongs to. A block is the nearest element holding the hit whose first child
// is a title (a section, a procedure step, a test group) other than a figure or a table: their
// titles are captions, and a hit named after one opened on the caption alone.
#pragma once

#include <bitset>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "EngineHandle.h"
#include "api/Vellumat.h"

namespace trevik {

// The element names that tell a block (from the profile's [DTD] Title, Illus and Table).
struct BlockNames {
  std::string title, figure, table;
};
BlockNames ProfileBlockNames();

bool IsHitBlock(const CEngineHandle& element, const BlockNames& names);
// The block holding [hit.start, hit.start + hit.length) in the document; false when none does.
bool FindHitBlock(VmHDoc doc, const VmRangeRecord& hit, const BlockNames& names, CEngineHandle* block);

// The places of one document's hits, taken in document order. Each hit climbs from its innermost
// element only until it meets the previous hit's ancestors, so a hit costs a few engine calls
// however deep it lies.
class HitPlaces {
 public:
  // A search names at most this many elements (the global search dialog's types name nine).
  static constexpr size_t kMaxElements = 64;

  struct Place {
    VmRangeRecord hit{};
    // The innermost title holding the hit, if any.
    std::optional<VmRangeRecord> title;
    // Bit i: an element named elements[i] holds the hit; with `ofTitle`, holds its title.
    std::bitset<kMaxElements> inElement;
    // Index for BlockRange and BlockTitle; -1 when no block holds the hit.
    int block = -1;
  };

  HitPlaces(VmHDoc doc, std::vector<std::string> elements, BlockNames names, bool ofTitle);
  Place Locate(const VmRangeRecord& hit);
  // The places of hits in document order that a list of one line a block can need: a hit of the
  // block the last kept place has, in none of the elements that one was not in, adds no line and
  // is left out; one in the element without child elements that held the last hit is left out
  // before the engine is asked anything. `pump` runs every 256 hits.
  std::vector<Place> LocateListed(const std::vector<VmRangeRecord>& hits, const std::function<void()>& pump);
  // Whether the last LocateListed placed its hits from the document's map (SearchHitMap.cpp)
  // rather than by climbing.
  bool PlacedByMap() const { return placedByMap_; }
  VmRangeRecord BlockRange(int block) const { return blocks_[static_cast<size_t>(block)].range; }
  const std::string& BlockTitle(int block) const { return blocks_[static_cast<size_t>(block)].title; }

 private:
  struct Rung {
    const char* name = nullptr;  // the engine's, see FactsOf
    VmWord start = 0, length = 0;
    std::bitset<kMaxElements> elements;
    bool title = false;
    int block = -1;  // or kUnchecked
    bool leaf = false;  // known to have no child element
  };
  struct Block {
    VmRangeRecord range{};
    std::string title;
  };
  // What an element type's name tells: which searched elements it is, and whether it is a title,
  // or a title, figure or table (a caption's holder, never a block).
  struct NameFacts {
    const char* name;
    std::bitset<kMaxElements> elements;
    bool title;
    bool caption;
  };
  const NameFacts& FactsOf(const char* name);
  static constexpr int kUnchecked = -2;  // a rung's block before its first child was looked at
  Rung MakeRung(CEngineHandle& element, const char* name, VmWord start, VmWord length, bool checkBlock);
  // The block index of the handle's element (-1: none), the handle back where it was; whether it
  // has a child element in *leaf.
  int BlockAt(CEngineHandle& element, VmWord start, VmWord length, bool* leaf = nullptr);
  // With many hits and no titles-only search: every hit placed from the document's blocks and
  // searched elements, read at once through the engine's element queries, with no climb
  // (SearchHitMap.cpp). False, with nothing listed, when the map is not worth reading or the
  // engine cannot answer; the hits are then placed by climbing.
  bool LocateByMap(const std::vector<VmRangeRecord>& hits, const std::function<void()>& pump,
                   std::vector<Place>* listed);
  // The blocks (into blocks_, in document order) and the searched elements' ranges with their
  // bits; false when they cannot be read exactly or cost more than climbing from `hits` hits.
  struct Marked {
    VmRangeRecord range{};
    std::bitset<kMaxElements> elements;
  };
  bool ReadMap(size_t hits, std::vector<Marked>* marked);
  // Placed as the last hit Locate saw: it lies, after that one, in the same element without child
  // elements that held that one whole.
  bool SameAsLast(const VmRangeRecord& hit) const;
  // The rung's block index, its first child looked at now when it was not yet.
  int BlockOfRung(size_t index, const VmRangeRecord& hit);

  VmHDoc doc_;
  std::vector<std::string> elements_;
  BlockNames names_;
  bool ofTitle_;
  std::vector<Rung> ladder_;  // the last hit's innermost element first
  std::vector<Rung> fresh_;   // the next ladder while it is climbed
  std::vector<NameFacts> facts_;
  std::vector<Block> blocks_;
  std::optional<VmRangeRecord> lastHit_;
  bool placedByMap_ = false;
};

}  // namespace trevik
