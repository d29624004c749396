// A compiled document's attribute values and IDs as the reader builds them: the same texts and the
// same interned names as the parse, for values of any length wherever they fall in the input
// blocks, and an ID index that finds every ID.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ParseRecorder.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/VmbReader.h"
#include "sgml/parser/VmbSource.h"
#include "sgml/parser/VmbWriter.h"
#include "support/MemorySink.h"
#include "support/TestEngine.h"

namespace vm {
namespace {

// A compiled file in memory.
class MemorySource : public VmbSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  bool Open(int64_t startOffset) override {
    input_ = std::make_unique<VmbSourceInStream>(*this);
    return input_->Seek(startOffset) == 1;
  }
  int32_t ReadAt(int64_t offset, void* buffer, int32_t count) override {
    if (offset < 0 || static_cast<size_t>(offset) >= bytes_.size()) return 0;
    size_t n = std::min(static_cast<size_t>(count), bytes_.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, bytes_.data() + offset, n);
    return static_cast<int32_t>(n);
  }

 private:
  std::string bytes_;
};

std::vector<ElemNode*> Preorder(ElemNode* root) {
  std::vector<ElemNode*> nodes;
  std::vector<ElemNode*> stack{root};
  while (!stack.empty()) {
    ElemNode* node = stack.back();
    stack.pop_back();
    nodes.push_back(node);
    std::vector<ElemNode*> children;
    for (ElemNode* c = node->FirstChild(); c; c = c->NextSibling()) children.push_back(c);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return nodes;
}

class VmbLoadedValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_.Start(); }
  void TearDown() override {
    // The documents' text stores belong to the engine's block cache.
    parsed_.Reset();
    loaded_.Reset();
    engine_.Stop();
  }

  // Parses the text, compiles it in memory and loads it back; both documents stay alive.
  void RoundTrip(const std::string& text) {
    test::ParseRecorder recorder;
    auto parser = test::NewParser(recorder);
    test::ParseDocText(*parser, text, false);
    ASSERT_NE(parser->Document(), nullptr);
    parsed_ = CountedRef<SgmlDoc>::Share(parser->Document());
    test::MemorySink sink;
    ASSERT_TRUE(VmbWriteDoc(*parsed_, sink, nullptr));
    VmbReadResult result =
        VmbReadDoc(std::make_unique<MemorySource>(sink.Bytes()), nullptr, 0, nullptr);
    ASSERT_FALSE(result.damage) << result.damage->what;
    loaded_ = std::move(result.document);
    ASSERT_NE(loaded_.Get(), nullptr);
  }

  test::TestEngine engine_;
  CountedRef<SgmlDoc> parsed_;
  CountedRef<SgmlDoc> loaded_;
};

const char kProlog[] =
    "<!DOCTYPE d [<!ELEMENT d - - ANY><!ELEMENT p - - (#PCDATA)><!NOTATION gif SYSTEM \"gif\">"
    "<!ATTLIST p kind (a|b) #IMPLIED note CDATA #IMPLIED form NOTATION (gif) #IMPLIED "
    "id ID #IMPLIED ref IDREFS #IMPLIED>]><d>";

// Values of every length from short to several input blocks, so that some start, end or lie
// across a block's end.
TEST_F(VmbLoadedValuesTest, ValuesKeepTheParsedTextsAndOnlyGroupNamesAreInterned) {
  std::string text = kProlog;
  const size_t lengths[] = {0, 1, 7, 100, 1500, 4095, 8191, 8192, 8193, 20000};
  for (int round = 0; round < 40; ++round) {
    for (size_t length : lengths) {
      std::string note(length + round, static_cast<char>('a' + round % 26));
      text += "<p kind=" + std::string(round % 2 ? "a" : "b") + " note=\"" + note +
              "\" form=gif id=p" + std::to_string(round) + "x" + std::to_string(length) +
              " ref=\"p0x0\">x</p>";
    }
  }
  RoundTrip(text + "</d>");
  std::vector<ElemNode*> parsedNodes = Preorder(parsed_->Root());
  std::vector<ElemNode*> loadedNodes = Preorder(loaded_->Root());
  ASSERT_EQ(parsedNodes.size(), loadedNodes.size());
  for (size_t i = 0; i < parsedNodes.size(); ++i) {
    // Made whole or finished afterwards, a node has the parsed range, flags and type.
    EXPECT_EQ(loadedNodes[i]->Start(), parsedNodes[i]->Start()) << "node " << i;
    EXPECT_EQ(loadedNodes[i]->End(), parsedNodes[i]->End()) << "node " << i;
    EXPECT_EQ(loadedNodes[i]->Flags(), parsedNodes[i]->Flags()) << "node " << i;
    EXPECT_STREQ(loadedNodes[i]->TypeNameText(), parsedNodes[i]->TypeNameText()) << "node " << i;
    const AttrValue* const* want = parsedNodes[i]->GetAttrs();
    const AttrValue* const* got = loadedNodes[i]->GetAttrs();
    ASSERT_EQ(CountAttrValues(want), CountAttrValues(got)) << "node " << i;
    for (size_t v = 0; want && want[v]; ++v) {
      SCOPED_TRACE(std::string("node ") + std::to_string(i) + " " + want[v]->NameText());
      EXPECT_STREQ(got[v]->NameText(), want[v]->NameText());
      ASSERT_EQ(got[v]->ValueLength(), want[v]->ValueLength());
      EXPECT_EQ(std::memcmp(got[v]->ValueText(), want[v]->ValueText(), want[v]->ValueLength()), 0);
      EXPECT_EQ(got[v]->ValueText()[got[v]->ValueLength()], '\0');
      // The same atom for a group's name, none for any other value.
      EXPECT_EQ(got[v]->Value(), want[v]->Value());
    }
    if (const char* id = parsedNodes[i]->GetIdValue()) {
      EXPECT_STREQ(loadedNodes[i]->GetIdValue(), id);
      EXPECT_EQ(loaded_->FindById(id), loadedNodes[i]);
    }
  }
}

// Enough IDs that the index outgrows its ordinary arrays, and a repeated ID keeps the first
// element, as the parse does.
TEST_F(VmbLoadedValuesTest, EveryIdOfALargeDocumentIsFound) {
  constexpr int kIds = 30000;
  std::string text = kProlog;
  for (int i = 0; i < kIds; ++i) text += "<p id=i" + std::to_string(i) + ">x</p>";
  text += "<p id=i7>again</p></d>";
  RoundTrip(text);
  ASSERT_EQ(loaded_->IdIndex()->RecordCount(), static_cast<size_t>(kIds));
  std::vector<ElemNode*> nodes = Preorder(loaded_->Root());
  ASSERT_EQ(nodes.size(), static_cast<size_t>(kIds) + 2);
  for (int i = 0; i < kIds; ++i)
    ASSERT_EQ(loaded_->FindById(("I" + std::to_string(i)).c_str()), nodes[i + 1]) << i;
  EXPECT_EQ(loaded_->FindById("I30000"), nullptr);
}

}  // namespace
}  // namespace vm
