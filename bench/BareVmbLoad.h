// The least a load of a compiled file can cost on the machine at hand, for vmb_bench to print
// beside the real load: the file read as the loader reads it (256 KB a call), its tree records
// decoded in one plain loop into bare 48-byte nodes and 16-byte values in one reused buffer, IDs
// entered in an open table (a few ahead, prefetched, as the loader does), and the bare tree walked
// once. None of the model's own work is done: no element types, uses, entities, hotspots, marks,
// text store, checks that name their place, or refusals. What the real load costs above this is
// the model's; what this costs is the format's and the machine's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vm {
class VmbFileSource;
}

namespace bench {

class BareVmbLoad {
 public:
  explicit BareVmbLoad(const std::string& path);
  ~BareVmbLoad();
  BareVmbLoad(const BareVmbLoad&) = delete;
  BareVmbLoad& operator=(const BareVmbLoad&) = delete;

  // One load and walk: answers the elements walked plus the values made, or -1 when the file
  // could not be read or is not a well-formed compiled file.
  long long Run();

 private:
  struct Node {
    const void* type;
    uint64_t word;
    Node* parent;
    Node* firstChild;
    Node* next;
    Node* prev;
  };
  struct IdSlot {
    uint64_t hash;
    const char* text;
  };
  struct ValueDef {
    bool fromGroup, id;
  };

  bool ReadFile();
  // Skips the header and sections A-D, noting each attribute definition's kind; answers the
  // offset of section E, or 0.
  size_t TreeOffset();
  // Decodes section E from `at`: answers the root, or none.
  Node* BuildTree(size_t at, long long& values);
  void EnterId(const char* text, size_t length);
  void PlaceId(const IdSlot& id);
  void FlushIds();
  static long long Walk(const Node* root);

  std::unique_ptr<vm::VmbFileSource> source_;  // the loader's own file reads
  size_t fileSize_ = 0;
  std::vector<uint8_t> file_;  // the file and a zero tail, so a word read past a text stays in
  std::vector<uint8_t> scratch_;  // the rest of the file, a block at a time
  size_t treeEnd_ = 0;            // where section E ends, once a run found it
  std::vector<ValueDef> defs_;
  std::unique_ptr<std::byte[]> arena_;
  size_t arenaBytes_ = 0;
  std::vector<IdSlot> ids_;
  size_t idCount_ = 0;
  static constexpr size_t kIdsAhead = 8;
  IdSlot pendingIds_[kIdsAhead] = {};
  size_t pendingCount_ = 0;
};

}  // namespace bench
