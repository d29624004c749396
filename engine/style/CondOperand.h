// The text-valued nodes of a compiled condition: quoted or bare texts, attribute paths and
// function calls. Each answers a text or none, for an element or for an entity reference.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/CountedRef.h"
#include "core/SmallBlockPool.h"

namespace vm {

class DisplayNode;
class ElemNode;
class Entity;
class SgmlDoc;

class CondOperand : public PooledObject {
 public:
  CondOperand() = default;
  CondOperand(const CondOperand&) = delete;
  CondOperand& operator=(const CondOperand&) = delete;
  virtual ~CondOperand() = default;

  // The operand's text, or none. The text lives until the next evaluation of this node.
  virtual const char* EvalElement(SgmlDoc* document, ElemNode* element, DisplayNode* display);
  virtual const char* EvalEntity(Entity* entity, SgmlDoc* document, ElemNode* holder,
                                 DisplayNode* display);
};

class CondLiteral final : public CondOperand {
 public:
  explicit CondLiteral(CountedRef<Atom> text) : text_(std::move(text)) {}
  const char* EvalElement(SgmlDoc*, ElemNode*, DisplayNode*) override { return text_->Text(); }
  const char* EvalEntity(Entity*, SgmlDoc*, ElemNode*, DisplayNode*) override {
    return text_->Text();
  }

 private:
  CountedRef<Atom> text_;
};

// Step codes of a path, as the tokenizer numbers the keywords.
enum class CondStep : unsigned char { kPar = 13, kPrev = 14, kNext = 15, kChild = 16 };

class CondPath final : public CondOperand {
 public:
  // A path of steps (none for the element itself) and the attribute read at its end, or none
  // for the reached element's type name.
  CondPath(std::vector<CondStep> steps, CountedRef<Atom> attribute)
      : steps_(std::move(steps)), attribute_(std::move(attribute)) {}
  const char* EvalElement(SgmlDoc* document, ElemNode* element, DisplayNode* display) override;
  const char* EvalEntity(Entity* entity, SgmlDoc* document, ElemNode* holder,
                         DisplayNode* display) override;

 private:
  const char* ValueAt(ElemNode* element, size_t firstStep) const;

  std::vector<CondStep> steps_;
  CountedRef<Atom> attribute_;
};

// One argument of a function call: an interned text.
class CondArg {
 public:
  explicit CondArg(CountedRef<Atom> text) : text_(std::move(text)) {}
  const char* Text() const { return text_->Text(); }

 private:
  CountedRef<Atom> text_;
};

class CondCall final : public CondOperand {
 public:
  // The most arguments handed to the host: the last ones written when there are more.
  static constexpr size_t kMaxHostArgs = 64;

  explicit CondCall(CountedRef<Atom> name) : name_(std::move(name)) {}
  void AddArg(CountedRef<Atom> text) { args_.emplace_back(std::move(text)); }

  const char* Name() const { return name_->Text(); }
  size_t ArgCount() const { return args_.size(); }
  // The last argument written, which answers "outmode"; none without arguments.
  const CondArg* FirstArg() const { return args_.empty() ? nullptr : &args_.back(); }
  // The arguments for the host, in the order written: the last kMaxHostArgs of them.
  std::vector<const char*> HostArgs() const;

  const char* EvalElement(SgmlDoc* document, ElemNode* element, DisplayNode* display) override;
  const char* EvalEntity(Entity* entity, SgmlDoc* document, ElemNode* holder,
                         DisplayNode* display) override;

 private:
  const char* Eval(SgmlDoc* document, ElemNode* element, Entity* entity, DisplayNode* display);
  const char* OutMode(DisplayNode* display) const;

  CountedRef<Atom> name_;
  std::vector<CondArg> args_;  // in the order written
  std::optional<std::string> lastAnswer_;
};

}  // namespace vm
