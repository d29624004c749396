// A stand-in engine context for tests: settable temp home, run byte and engine home, its own
// block cache, and a record of every message reported. Installed as the current context for
// its lifetime.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/BlockCache.h"
#include "core/CoreContext.h"

namespace vm::test {

struct RecordedMessage {
  int number;
  intptr_t args[4];
  // A copy of the first argument for messages whose first argument is a text ("%s").
  std::string text;
  // Copies of every "%s" argument, in the order of the message's directives.
  std::vector<std::string> texts;
};

// Copies of the "%s" arguments of message `number` among the first `count` argument words, read
// from the engine's message table.
std::vector<std::string> MessageTexts(int number, const intptr_t* words, int count);
// A record of message `number` with copies of its texts.
RecordedMessage RecordMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3,
                              intptr_t arg4);

class TestContext : public CoreContext {
 public:
  explicit TestContext(std::string tempHome = "/tmp", std::string engineHome = "/");
  ~TestContext() override;

  const char* GetTempHome() override { return tempHome_.c_str(); }
  uint8_t RunByte() override { return runByte_; }
  const char* EngineHome() override { return engineHome_.c_str(); }
  BlockCache& GetBlockCache() override { return cache_; }
  int ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3, intptr_t arg4) override;

  void SetTempHome(std::string home) { tempHome_ = std::move(home); }
  void SetRunByte(uint8_t runByte) { runByte_ = runByte; }
  void SetEngineHome(std::string home) { engineHome_ = std::move(home); }

  const std::vector<RecordedMessage>& Messages() const { return messages_; }
  // The numbers of the recorded messages, in order.
  std::vector<int> MessageNumbers() const;

 private:
  std::string tempHome_;
  std::string engineHome_;
  uint8_t runByte_ = 47;
  BlockCache cache_;
  std::vector<RecordedMessage> messages_;
  CoreContext* previous_;
};

}  // namespace vm::test
