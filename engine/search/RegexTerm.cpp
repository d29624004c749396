#include "search/RegexTerm.h"

#include <cstdint>
#include <cstring>

#include "core/PagedText.h"
#include "search/RangeList.h"
#include "search/SearchOptions.h"
#include "search/TextSearch.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"

namespace vm {

RegexTerm::RegexTerm(const std::string& pattern, bool caseBlind) {
  auto regex = std::make_unique<Regex>();
  if (regex->Compile(pattern.c_str(), caseBlind)) regex_ = std::move(regex);
}

void RegexTerm::Eval(SgmlDoc& doc, ElemNode& scope, RangeList& result, const RangeList*,
                     const SearchOptions& options) {
  PagedText* text = doc.Text();
  if (!regex_ || !text) return;
  auto search = [&](uint32_t start, uint32_t end) {
    if (start < end) {
      SearchStretch(*text, static_cast<int32_t>(start), static_cast<int32_t>(end), result, options);
    }
  };
  // The stretches in document order: before the first child, each child's, and after each
  // child. An explicit stack, as trees may nest very deep.
  struct Frame {
    const ElemNode* element;
    const ElemNode* child;  // the child being visited; none before the first
  };
  std::vector<Frame> stack{{&scope, nullptr}};
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const ElemNode* element = frame.element;
    if (!frame.child) {
      const ElemNode* first = element->FirstChild();
      if (!first) {
        search(element->Start(), element->End());
        stack.pop_back();
        continue;
      }
      search(element->Start(), first->Start());
      frame.child = first;
      stack.push_back({first, nullptr});
      continue;
    }
    const ElemNode* done = frame.child;
    const ElemNode* next = done->NextSibling();
    search(done->End(), next ? next->Start() : element->End());
    if (next) {
      frame.child = next;
      stack.push_back({next, nullptr});
    } else {
      stack.pop_back();
    }
  }
}

void RegexTerm::SearchStretch(PagedText& text, int32_t start, int32_t end, RangeList& result,
                              const SearchOptions& options) {
  if (end - start > kWindow) end = start + kWindow;
  const int length = end - start;
  if (buffer_.size() < static_cast<size_t>(length) + 1) buffer_.resize(length + 1);
  char* buffer = buffer_.data();
  text.CopyText(buffer, start, end, true);
  auto wordAt = [&](int i) { return i < length && IsWordChar(static_cast<unsigned char>(buffer[i])); };
  auto accept = [&](int from, int to) {
    if (!options.wordEnd || !wordAt(to)) RangeListAdd(result, start + from, start + to);
  };
  if (!options.wordStart) {
    // The text ends at its first zero byte, as for a search of a C string.
    const int used = static_cast<int>(std::strlen(buffer));
    int from = 0, to = 0;
    // Each search goes on where the last hit ended, as if the text began there.
    Regex::RequiredCursor cursor;
    for (int offset = 0; offset < used && regex_->SearchFrom(buffer, used, offset, cursor, &from, &to);) {
      accept(from, to);
      offset = to;
    }
    return;
  }
  // A hit begins at the stretch start or at a word start, and the next one at a word start after
  // the previous hit's end.
  startable_.assign(static_cast<size_t>(length), false);
  for (int i = 0; i < length; ++i) startable_[i] = i == 0 || (wordAt(i) && !wordAt(i - 1));
  int from = 0, to = 0;
  Regex::RequiredCursor cursor;
  for (int at = 0; at < length && regex_->SearchStarts(buffer, length, at, startable_, cursor, &from, &to);) {
    accept(from, to);
    at = to + 1;
  }
}

}  // namespace vm
