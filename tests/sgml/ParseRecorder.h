// A scripted progress procedure for parser tests: keeps a copy of every record and answers from a
// script; plus short ways to parse a DTD or document text from memory.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/Vellumat.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/MemInStream.h"

namespace vm::test {

struct ParseRecordCopy {
  VmWord words[9];
  std::string location;
  std::string text;

  bool IsMessage() const { return words[0] & HostSgmlParser::kMessage; }
  int Number() const { return static_cast<int>(words[4]); }
  bool IsError() const { return words[2] == 1; }
};

class ParseRecorder {
 public:
  std::vector<ParseRecordCopy> records;
  // Answer for the record about to be kept (its index); 1 when none is set.
  std::function<int(size_t index, const ParseRecordCopy&)> answer;

  static int Procedure(const VmParseRecord* record, VmWord userData) {
    auto* self = reinterpret_cast<ParseRecorder*>(userData);
    ParseRecordCopy copy{};
    const VmWord* words = reinterpret_cast<const VmWord*>(record);
    for (int i = 0; i < 9; ++i) copy.words[i] = words[i];
    if (record->location) copy.location = reinterpret_cast<const char*>(record->location);
    if (record->text) copy.text = reinterpret_cast<const char*>(record->text);
    self->records.push_back(copy);
    return self->answer ? self->answer(self->records.size() - 1, copy) : 1;
  }
  VmWord User() { return reinterpret_cast<VmWord>(this); }

  // The messages as "W3 q" / "E51" (severity letter, number, and the argument when there is one).
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const ParseRecordCopy& r : records) {
      if (!r.IsMessage()) continue;
      std::string m = std::string(r.IsError() ? "E" : "W").append(std::to_string(r.Number()));
      if (r.words[5]) m += " " + r.text;
      out.push_back(m);
    }
    return out;
  }
};

// A parser reporting to a recorder, on no resolver (or the one given).
inline std::unique_ptr<HostSgmlParser> NewParser(ParseRecorder& recorder,
                                                 EntityResolver* resolver = nullptr) {
  return std::make_unique<HostSgmlParser>(&ParseRecorder::Procedure, recorder.User(), resolver,
                                          nullptr, nullptr, nullptr);
}

// The text stays owned by the caller and must outlive the parse.
inline void ParseDtdText(HostSgmlParser& parser, const std::string& text) {
  parser.ParseDtdStream(std::make_unique<MemInStream>(text.data(), text.size()));
}
inline void ParseDocText(HostSgmlParser& parser, const std::string& text, bool dtdOnly) {
  parser.ParseDocStream(std::make_unique<MemInStream>(text.data(), text.size()), dtdOnly);
}

// The text of a general entity, or "<none>".
inline std::string GeneralText(HostSgmlParser& parser, const char* name) {
  Entity* e = parser.Document()->FindEntityExact(name);
  return e && e->GetText() ? e->GetText() : "<none>";
}
inline std::string ParamText(HostSgmlParser& parser, const char* name) {
  Entity* e = parser.GetDtd()->FindEntityExact(name);
  return e && e->GetText() ? e->GetText() : "<none>";
}

}  // namespace vm::test
