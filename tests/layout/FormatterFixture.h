// Formatting in a started engine: documents from DocBuilder descriptions (with a GIF notation
// and an entity "logo" of it), a style sheet built in code, displays made and released, and a
// box list written one box a line for comparison.
#pragma once

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/CountedRef.h"
#include "layout/BlockBreakBox.h"
#include "layout/DisplayNode.h"
#include "layout/DocDisplay.h"
#include "layout/LayoutBox.h"
#include "layout/LayoutDocument.h"
#include "layout/RuleBox.h"
#include "sgml/model/Dtd.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/SgmlTables.h"
#include "style/GeneratedFormat.h"
#include "style/Style.h"
#include "style/StyleSheet.h"
#include "support/DocBuilder.h"
#include "support/TestEngine.h"

namespace vm::test {

// The box's class without its namespace.
inline std::string BoxClass(LayoutBox* box) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(*box).name(), nullptr, nullptr, &status);
  std::string text = status == 0 && name ? name : typeid(*box).name();
  std::free(name);
  return text.rfind("vm::", 0) == 0 ? text.substr(4) : text;
}

// "Class@position", the break's space or the rule's thickness, and the text copying the box
// gives (breaks left out), quoted.
inline std::string DescribeBox(LayoutBox* box, int32_t documentEnd) {
  std::string line = BoxClass(box) + "@" + std::to_string(box->Position());
  if (auto* brk = dynamic_cast<BlockBreakBox*>(box)) return line + " " + std::to_string(brk->Space());
  if (auto* rule = dynamic_cast<RuleBox*>(box)) line += " " + std::to_string(rule->Thickness());
  int32_t length = box->TextLengthIn(0, documentEnd);
  if (length > 0) {
    std::string text(static_cast<size_t>(length), '\0');
    box->CopyText(0, documentEnd, text.data());
    line += " '" + text + "'";
  }
  return line;
}

struct ReleaseDisplay {
  void operator()(DisplayNode* display) const { display->Release(); }
};
using HeldDisplay = std::unique_ptr<DocDisplay, ReleaseDisplay>;

class FormatterFixture : public ::testing::Test {
 protected:
  void SetUp() override { engine_.Start(); }
  void TearDown() override {
    held_.clear();
    if (doc_) doc_->Release();
    doc_ = nullptr;
    dtd_->Release();
  }

  ElemNode* Build(const std::string& description) {
    doc_ = new SgmlDoc;
    Notation* gif = dtd_->FindNotation("GIF");
    if (!gif) gif = dtd_->AddNotation(MakeCounted<Notation>("GIF"));
    auto* entity = new ExternalEntity(nullptr, nullptr, "logo", "logo.gif", nullptr,
                                      kExtGeneralEntity);
    entity->SetType(kReservedNdata);
    entity->SetNotation(gif);
    doc_->AddEntity(entity);
    return BuildDoc(*dtd_, *doc_, description);
  }
  // An inline style (a new style breaks before and after).
  Style* Add(const char* name, StyleSheet* sheet = nullptr) {
    Style* style = (sheet ? sheet : sheet_.Get())->AddStyle(new Style(name));
    style->SetBreakBefore(0);
    style->SetBreakAfter(0);
    return style;
  }
  // A block style: breaks before and after.
  Style* AddBlock(const char* name, StyleSheet* sheet = nullptr) {
    Style* style = Add(name, sheet);
    style->SetBreakBefore(vm::Format::kBreakBefore);
    style->SetBreakAfter(vm::Format::kBreakAfter);
    return style;
  }
  // A display of the document (or the element's subtree), formatted; released at the end.
  DocDisplay* Formatted(uint32_t options = 0, ElemNode* start = nullptr,
                     StyleSheet* sheet = nullptr) {
    DocDisplay* display = Make(options, start, sheet);
    display->Reformat();
    return display;
  }
  DocDisplay* Make(uint32_t options = 0, ElemNode* start = nullptr, StyleSheet* sheet = nullptr) {
    auto* display = new DocDisplay(doc_, sheet ? sheet : sheet_.Get(), options, start);
    held_.emplace_back(display);
    return display;
  }
  // One line per box of the node's list.
  std::string Dump(DisplayNode* node) {
    ScopedLayoutDocument reading(doc_);
    std::string text;
    for (LayoutBox* box = node->FirstBox(); box; box = box->Next())
      text += DescribeBox(box, static_cast<int32_t>(doc_->TextLength())) + "\n";
    return text;
  }
  // The boxes of one class, as Dump writes them, on one line.
  std::string Only(DisplayNode* node, const std::string& boxClass) {
    ScopedLayoutDocument reading(doc_);
    std::string text;
    for (LayoutBox* box = node->FirstBox(); box; box = box->Next()) {
      if (BoxClass(box) != boxClass) continue;
      if (!text.empty()) text += " | ";
      text += DescribeBox(box, static_cast<int32_t>(doc_->TextLength()));
    }
    return text;
  }
  ElemNode* Find(const char* type, int nth = 0) {
    std::vector<ElemNode*> stack{doc_->Root()};
    while (!stack.empty()) {
      ElemNode* e = stack.back();
      stack.pop_back();
      if (std::string(e->TypeNameText()) == type && nth-- == 0) return e;
      std::vector<ElemNode*> children;
      for (ElemNode* c = e->FirstChild(); c; c = c->NextSibling()) children.push_back(c);
      stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return nullptr;
  }

  TestEngine engine_;
  Dtd* dtd_ = new Dtd;
  SgmlDoc* doc_ = nullptr;
  CountedRef<StyleSheet> sheet_ = MakeCounted<StyleSheet>();
  // A second sheet; displays hold no use of their sheets, so both outlive them.
  CountedRef<StyleSheet> other_ = MakeCounted<StyleSheet>();
  std::vector<HeldDisplay> held_;
};

}  // namespace vm::test
