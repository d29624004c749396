// What a view that prints pages answers to the boxes that set its running-header fields: the
// field's code (9 to 14) and its text. Views that print no pages do not implement it.
#pragma once

namespace vm {

class PageFieldSink {
 public:
  virtual ~PageFieldSink() = default;
  virtual void SetPageField(int code, const char* text) = 0;
};

}  // namespace vm
