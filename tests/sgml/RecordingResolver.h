// A resolver for tests that answers from a table and records every question it is asked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "sgml/resources/EntityResolver.h"
#include "sgml/resources/StorageName.h"

namespace vm::test {

// Questions read "public <id>", "general <name>", "parameter <name>" or "doctype <name>", with
// " +fallback" when the fallback flag was set. Answers lie below the store folder.
class RecordingResolver : public EntityResolver {
 public:
  explicit RecordingResolver(std::string store) : store_(std::move(store)) {}

  std::map<std::string, std::string> answers;
  std::vector<std::string> asked;

  CountedRef<StorageName> ResolvePublic(const char* publicId, int fallback) override {
    return Answer("public " + std::string(publicId), fallback);
  }
  CountedRef<StorageName> ResolveEntity(const char* name, int parameter, int fallback) override {
    return Answer((parameter ? "parameter " : "general ") + std::string(name), fallback);
  }
  CountedRef<StorageName> ResolveDoctype(const char* name, int fallback) override {
    return Answer("doctype " + std::string(name), fallback);
  }

 private:
  CountedRef<StorageName> Answer(const std::string& question, int fallback) {
    asked.push_back(question + (fallback ? " +fallback" : ""));
    auto found = answers.find(question);
    if (found == answers.end()) return nullptr;
    return StorageName::FromText(found->second.c_str(), store_.c_str());
  }

  std::string store_;
};

}  // namespace vm::test
