/*
 * Loads a compiled file into a bare linked tree and counts its elements and values. Run drives the
 * steps: ReadFile fills the buffer, TreeOffset steps over the header and notes the attribute
 * definitions, BuildTree decodes the records into an arena and passes ids to a hash table,
 * FlushIds enters the last ids, and Walk counts the nodes. The order matters, since each step
 * reads members that earlier ones filled. The buffers are kept between runs, and nodes and id
 * texts lie in the arena, so they last only until the next BuildTree.
 */
#include "BareVmbLoad.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "ChildProcess.h"
#include "core/BytesBeforeZero.h"
#include "sgml/model/IdTable.h"
#include "sgml/model/SgmlTables.h"
#include "sgml/parser/VmbSource.h"
#include "sgml/parser/VmbWriter.h"

namespace bench {

namespace {

constexpr auto kReadBlock = static_cast<size_t>(vm::VmbFileSource::kLoadBlock);
// Also covers the ten fixed bytes BuildTree reads for a record that begins on the file's last
// byte.
constexpr size_t kTail = 64;
// Arena bytes a tree byte can need at most: a 10-byte record makes a 48-byte node, and a
// 3-byte value (index and an empty text) a 24-byte value and an 8-byte slot.
constexpr size_t kArenaPerTreeByte = 12;
// Must be a power of two, and stays one as PlaceId doubles it, because slots are picked with hash
// & (size - 1).
constexpr size_t kIdSlots = size_t{1} << 10;

// A reader over the file's bytes that stops, rather than reading on, at the end.
struct Cursor {
  const uint8_t* at;
  const uint8_t* end;
  // Stays false once a read fails. Failed reads give 0 or an empty text, so counted loops test
  // this to stop early.
  bool ok = true;

  uint32_t U8() {
    if (at >= end) {
      ok = false;
      return 0;
    }
    return *at++;
  }
  uint32_t U16() {
    // Read in its own statement because the operands of | have no fixed order of evaluation. Bytes
    // 01 2C give 300.
    uint32_t high = U8();
    return high << 8 | U8();
  }
  std::string_view Text() {
    size_t n = vm::BytesBeforeZero(at, static_cast<size_t>(end - at));
    // A count equal to all the bytes left means no closing zero was met.
    if (n == static_cast<size_t>(end - at)) {
      ok = false;
      return {};
    }
    std::string_view text(reinterpret_cast<const char*>(at), n);
    at += n + 1;
    return text;
  }
  void SkipDefList() {
    uint32_t count = U16();
    for (uint32_t i = 0; i < count && ok; ++i) U16();
  }
};

}  // namespace

BareVmbLoad::BareVmbLoad(const std::string& path)
    : source_(std::make_unique<vm::VmbFileSource>(path)) {
  long long size = FileSize(path);
  if (source_->Open(0) && size > 0) fileSize_ = static_cast<size_t>(size);
  file_.assign(fileSize_ + kTail, 0);
  scratch_.assign(kReadBlock, 0);
  ids_.assign(kIdSlots, IdSlot{});
  // Untimed, so the memory it uses is resident before the runs, as the loader's recycled arena
  // blocks are.
  Run();
}

// Defined here, where VmbFileSource is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
BareVmbLoad::~BareVmbLoad() = default;

// Once the first run found where the tree ends, the rest of the file (the text, mostly) goes
// through one block-sized buffer, as the loader reads it; the bytes after the tree in file_ stay
// as the first run read them.
bool BareVmbLoad::ReadFile() {
  if (fileSize_ == 0) return false;
  size_t whole = treeEnd_ ? treeEnd_ : fileSize_;
  for (size_t done = 0; done < fileSize_;) {
    uint8_t* into = done < whole ? file_.data() + done : scratch_.data();
    // Cuts a block at the tree's end so no read spans both buffers. With a tree end of 300000 and
    // 256 KB blocks, full reads put 262144 and then 37856 bytes into file_, and the rest goes to
    // scratch_.
    size_t count = std::min(kReadBlock, (done < whole ? whole : fileSize_) - done);
    int32_t n = source_->ReadAt(static_cast<int64_t>(done), into, static_cast<int32_t>(count));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

size_t BareVmbLoad::TreeOffset() {
  Cursor in{file_.data(), file_.data() + fileSize_};
  if (fileSize_ < sizeof vm::vmb::kMagic ||
      std::memcmp(in.at, vm::vmb::kMagic, sizeof vm::vmb::kMagic) != 0)
    return 0;
  in.at += sizeof vm::vmb::kMagic;
  for (int i = 0; i < 3; ++i) in.Text();  // file name, DTD public identifier, title
  defs_.clear();
  for (uint32_t i = 0, count = in.U16(); i < count && in.ok; ++i) {
    in.Text();
    in.U8();
    uint32_t declared = in.U8();
    uint32_t defaultKind = in.U8();
    if (declared == vm::kReservedToken)
      while (in.ok && !in.Text().empty()) {}
    if (defaultKind == 0) in.Text();
    // One entry per definition, in file order, because BuildTree looks them up by the index stored
    // with each value.
    defs_.push_back({declared == vm::kReservedToken || declared == vm::kReservedNotation,
                     declared == vm::kReservedId});
  }
  for (uint32_t i = 0, count = in.U16(); i < count && in.ok; ++i) {
    for (int j = 0; j < 3; ++j) in.Text();
    in.SkipDefList();
  }
  for (uint32_t i = 0, count = in.U16(); i < count && in.ok; ++i) {
    in.Text();
    in.U8();
    in.SkipDefList();
  }
  // An empty name closes the entity list.
  while (in.ok && !in.Text().empty()) {
    uint32_t type = in.U8();
    if (!(type & vm::vmb::kExternalEntity)) {
      in.Text();
      continue;
    }
    in.Text();
    in.Text();
    if (in.U16() == vm::vmb::kNoIndex) continue;
    for (uint32_t i = 0, count = in.U8(); i < count && in.ok; ++i) {
      in.U16();
      in.Text();
    }
  }
  // 0 can stand for failure because the magic bytes come before any tree.
  return in.ok ? static_cast<size_t>(in.at - file_.data()) : 0;
}

void BareVmbLoad::PlaceId(const IdSlot& id) {
  // Grows beyond three quarters full, so a probe always meets an empty slot: with 1024 slots, the
  // 769th id doubles the table. Equal ids are not compared; each takes its own slot.
  if ((idCount_ + 1) * 4 > ids_.size() * 3) {
    // Only the untimed first run grows the table: later runs find it large enough.
    std::vector<IdSlot> old(ids_.size() * 2, IdSlot{});
    old.swap(ids_);
    idCount_ = 0;
    for (const IdSlot& kept : old)
      if (kept.text) PlaceId(kept);
  }
  size_t mask = ids_.size() - 1;
  size_t i = id.hash & mask;
  while (ids_[i].text) i = (i + 1) & mask;
  ids_[i] = id;
  ++idCount_;
}

void BareVmbLoad::EnterId(const char* text, size_t length) {
  uint64_t hash = vm::IdTable::HashText(text, length);
  __builtin_prefetch(&ids_[hash & (ids_.size() - 1)], 1);
  // The ring holds eight ids, giving each prefetch time to finish. The ninth call comes back to
  // the first place and enters the id waiting there before overwriting it.
  IdSlot& pending = pendingIds_[pendingCount_++ % kIdsAhead];
  if (pendingCount_ > kIdsAhead) PlaceId(pending);
  pending = {hash, text};
}

void BareVmbLoad::FlushIds() {
  // Enters what still waits, oldest first: after 11 ids k runs from 3 to 10, after 5 from 0 to 4.
  for (size_t k = pendingCount_ > kIdsAhead ? pendingCount_ - kIdsAhead : 0; k < pendingCount_; ++k)
    PlaceId(pendingIds_[k % kIdsAhead]);
}

BareVmbLoad::Node* BareVmbLoad::BuildTree(size_t at, long long& values) {
  struct Open {
    Node* node;
    Node* lastChild;
    uint32_t start, end;
  };
  size_t need = (fileSize_ - at) * kArenaPerTreeByte + sizeof(Node);
  if (arenaBytes_ < need) {
    arena_.reset(new std::byte[need]);  // not cleared: touched only as it is used
    arenaBytes_ = need;
  }
  std::byte* bump = arena_.get();
  const uint8_t* p = file_.data() + at;
  const uint8_t* const limit = file_.data() + fileSize_;
  // A parent above the root, so the first record is linked like any other. Its range, 0 to
  // 0xFFFFFF, admits every 24-bit position.
  auto* holder = reinterpret_cast<Node*>(bump);
  bump += sizeof(Node);
  *holder = Node{};
  std::vector<Open> open{{holder, nullptr, 0, 0xFFFFFF}};
  const auto defCount = static_cast<uint32_t>(defs_.size());
  bool bad = false;
  do {
    uint32_t flags = *p;
    if (flags == vm::vmb::kChildListEnd) {
      open.pop_back();
      ++p;
      continue;
    }
    uint64_t fields;
    std::memcpy(&fields, p + 1, 8);
    // Big-endian fields: 16 bits of type, 24 of start, 24 of end. Bytes 00 05 00 00 0A 00 00 1E
    // give type 5, start 10, end 30.
    fields = __builtin_bswap64(fields);
    auto start = static_cast<uint32_t>(fields >> 24) & 0xFFFFFFu;
    auto end = static_cast<uint32_t>(fields) & 0xFFFFFFu;
    // Refers into the vector, so it must not be used after the push_back that ends this step.
    Open& parent = open.back();
    // Only noted here; the whole tree is refused after the loop.
    bad |= start > end || start < parent.start || end > parent.end;
    auto* node = reinterpret_cast<Node*>(bump);
    bump += sizeof(Node);
    *node = Node{reinterpret_cast<const void*>(fields >> 48),
                 start | uint64_t{end} << 24 | uint64_t{p[9]} << 48, parent.node, nullptr,
                 nullptr, parent.lastChild};
    p += 10;
    if (flags == vm::vmb::kRecordEntityRef) {
      p += vm::BytesBeforeZero(p, static_cast<size_t>(limit - p)) + 1;
    } else if (flags & vm::vmb::kRecordAttrs) {
      uint32_t count = *p++;
      auto** slots = reinterpret_cast<std::byte**>(bump);
      bump += sizeof(std::byte*) * (count + 1);
      for (uint32_t i = 0; i < count && p + 2 < limit; ++i) {
        uint32_t index = uint32_t{p[0]} << 8 | p[1];
        p += 2;
        size_t length = vm::BytesBeforeZero(p, static_cast<size_t>(limit - p));
        if (index >= defCount) {
          bad = true;
          break;
        }
        // A group's name would be interned: its value keeps no text.
        const ValueDef* def = &defs_[index];
        std::byte* value = bump;
        size_t textBytes = def->fromGroup ? 0 : length + 1;
        // Rounds up to 8 to keep the arena aligned: an empty text needs 16 + 1 bytes and takes 24.
        bump += (16 + textBytes + 7) & ~size_t{7};
        std::memcpy(value, &def, sizeof def);
        std::memcpy(value + 8, &length, sizeof length);
        if (textBytes) std::memcpy(value + 16, p, textBytes);
        if (def->id) EnterId(reinterpret_cast<const char*>(value + 16), length);
        slots[i] = value;
        p += length + 1;
        ++values;
      }
      slots[count] = nullptr;
    }
    if (parent.lastChild) parent.lastChild->next = node;
    else parent.node->firstChild = node;
    parent.lastChild = node;
    if (flags & vm::vmb::kRecordChildren) open.push_back({node, nullptr, start, end});
  } while (open.size() > 1 && p < limit);
  if (bad) return nullptr;
  // Tells the next ReadFile how much of the file must go into file_.
  treeEnd_ = static_cast<size_t>(p - file_.data());
  return holder->firstChild;
}

// Goes depth first without a stack, climbing through parent links until a sibling is found.
// Stopping at the root keeps the holder above it out of the count.
long long BareVmbLoad::Walk(const Node* root) {
  long long elements = 0;
  for (const Node* node = root; node;) {
    ++elements;
    if (node->firstChild) {
      node = node->firstChild;
      continue;
    }
    while (node != root && !node->next) node = node->parent;
    node = node == root ? nullptr : node->next;
  }
  return elements;
}

long long BareVmbLoad::Run() {
  if (!ReadFile()) return -1;
  size_t tree = TreeOffset();
  if (tree == 0) return -1;
  std::memset(ids_.data(), 0, ids_.size() * sizeof(IdSlot));
  idCount_ = 0;
  pendingCount_ = 0;
  long long values = 0;
  const Node* root = BuildTree(tree, values);
  // Up to eight ids still wait in the ring when the tree is done.
  FlushIds();
  if (!root) return -1;
  return Walk(root) + values;
}

}  // namespace bench
