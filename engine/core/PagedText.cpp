// The paged text store's common operations.
#include "core/PagedText.h"

#include <cstring>

#include "core/CharTable.h"
#include "core/CoreContext.h"

namespace vm {

PagedText::PagedText() : PagedText(CurrentContext()->GetBlockCache()) {}

// The current page starts as frame 0 without taking it, so a page pointer is never null.
PagedText::PagedText(BlockCache& cache) : cache_(&cache), page_(cache.Frame(0)) {}

// The derived part is already destroyed here, so if the cache calls PageOut during the release, it
// reaches this class's empty version.
PagedText::~PagedText() { cache_->ReleaseStore(this); }

void PagedText::BeginWrite() {
  // With all three null, the first PutChar finds no room and calls Overflow, while position_ stays
  // 0 because the page size it adds is 0.
  pageStart_ = write_ = pageEnd_ = nullptr;
  position_ = 0;
}

void PagedText::Overflow(uint8_t) {}

void PagedText::EndWrite() {}

void PagedText::PutRun(const uint8_t* bytes, size_t count) {
  while (count > 0) {
    size_t room = static_cast<size_t>(pageEnd_ - write_);
    // With 10 bytes of room and 25 to write, 10 are copied, PutChar sends the eleventh through
    // Overflow, and the loop copies the other 14 if the new page has room.
    if (room == 0) {
      PutChar(*bytes++);  // opens the next page
      --count;
      continue;
    }
    size_t n = room < count ? room : count;
    std::memcpy(write_, bytes, n);
    write_ += n;
    bytes += n;
    count -= n;
  }
}

void PagedText::PageOut(CachePage*) {}

void PagedText::PageIn(CachePage*, int32_t) {}

char* PagedText::CopyText(char* buffer, int32_t from, int32_t to, bool display) {
  char* out = buffer;
  while (from < to) {
    const uint8_t* end;
    const uint8_t* text = TextAt(from, &end);
    int32_t run = static_cast<int32_t>(end - text);
    if (run > to - from) run = to - from;
    // Ends the copy early when the store has no bytes here, so the returned NUL address, not to -
    // from, tells the length.
    if (run <= 0) break;
    if (display) {
      for (int32_t i = 0; i < run; ++i) out[i] = static_cast<char>(CharToDisplay(text[i]));
    } else {
      std::memcpy(out, text, static_cast<size_t>(run));
    }
    out += run;
    from += run;
  }
  *out = '\0';
  return out;
}

std::unique_ptr<char[]> PagedText::DupText(int32_t from, int32_t to, bool display) {
  // An empty or reversed range still gets one byte, for the NUL.
  auto buffer = std::make_unique<char[]>(static_cast<size_t>(to > from ? to - from : 0) + 1);
  CopyText(buffer.get(), from, to, display);
  return buffer;
}

}  // namespace vm
