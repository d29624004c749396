// Fuzz target of the compiled-document reader: loads the input through a read procedure over
// memory, walks what it made, saves it through a write procedure and loads that again. Whatever
// the reader accepts the writer must write readably, so a second refusal aborts. A read of the
// root alone must refuse what the whole load refused, for the same reason at the same place.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FuzzContext.h"
#include "FuzzTargets.h"
#include "context/CompiledDocs.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/VmbReader.h"
#include "sgml/resources/ExtId.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"

namespace vm::fuzz {
namespace {

struct Bytes {
  const uint8_t* data;
  size_t size;
  // Answers 0 for a negative offset or one at or past the end, and cuts short a read that crosses
  // the end: with 10 bytes, offset 8 and count 16 copy 2. No position is kept between calls, so
  // several loads can read the same input.
  static int32_t Read(VmWord host, int32_t offset, void* buffer, int32_t count) {
    auto* self = reinterpret_cast<Bytes*>(host);
    if (offset < 0 || static_cast<size_t>(offset) >= self->size) return 0;
    size_t n = std::min(static_cast<size_t>(count), self->size - static_cast<size_t>(offset));
    std::memcpy(buffer, self->data + offset, n);
    return static_cast<int32_t>(n);
  }
};

// The offset goes unused, so the result is a faithful file only while the writer delivers its
// bytes front to back, without gaps or rewrites.
void Append(VmWord host, int32_t, const void* buffer, int32_t count) {
  reinterpret_cast<std::string*>(host)->append(static_cast<const char*>(buffer),
                                               static_cast<size_t>(count));
}

void Walk(SgmlDoc& doc) {
  // An explicit stack instead of recursion, so that a deeply nested document cannot exhaust the
  // call stack.
  std::vector<const ElemNode*> stack;
  if (doc.Root()) stack.push_back(doc.Root());
  size_t values = 0;
  while (!stack.empty()) {
    const ElemNode* node = stack.back();
    stack.pop_back();
    for (AttrValue* const* v = node->GetAttrs(); v && *v; ++v) values += std::strlen((*v)->ValueText());
    for (const ElemNode* c = node->FirstChild(); c; c = c->NextSibling()) stack.push_back(c);
  }
  for (TextMark* m = doc.Marks().First(); m; m = m->NextMark()) values += m->End();
  for (Entity* e = doc.FirstEntity(); e; e = doc.NextEntity()) values += std::strlen(e->GetName());
  // Twice the text length plus two: 100 gives 202 bytes, and an empty document still gets a buffer
  // of 2.
  std::string text(static_cast<size_t>(doc.TextLength()) * 2 + 2, '\0');
  doc.CopyText(text.data(), 0, doc.TextLength());
  (void)values;
}

}  // namespace

int FuzzVmb(const uint8_t* data, size_t size) {
  FuzzInitOnce();
  FuzzContext context(data, size);
  Bytes input{data, size};
  SgmlDoc* doc = OpenCompiledDocProc(context, reinterpret_cast<VmWord>(&input), &Bytes::Read, 0,
                                     nullptr, nullptr);
  {
    // Taken before the reload below, which goes through the same context.
    std::optional<VmbDamage> damage = context.GetDocLoader()->LastVmbDamage();
    CountedRef<ExtId> id = MakeCounted<ExtId>(nullptr, nullptr, "root-only", nullptr, nullptr, 0);
    auto source =
        std::make_unique<VmbCallbackSource>(reinterpret_cast<VmWord>(&input), &Bytes::Read);
    VmbReadResult rootOnly =
        VmbReadDoc(std::move(source), id.Get(), 0, nullptr, VmbTreeUse::kRootOnly);
    // The negations compare presence only: both loads give a document or neither does, and
    // likewise for damage. The dereferences of the root-only result below rest on this check.
    if (!doc != !rootOnly.document || !damage != !rootOnly.damage) std::abort();
    if (damage && (damage->section != rootOnly.damage->section ||
                   damage->offset != rootOnly.damage->offset ||
                   damage->what != rootOnly.damage->what))
      std::abort();
    // Even a read of the root alone must know the length of the whole text.
    if (doc && rootOnly.document->TextLength() != doc->TextLength()) std::abort();
  }
  // A refused input ends here, after both refusals have been compared.
  if (!doc) return 0;
  Walk(*doc);
  std::string saved;
  WriteCompiledDoc(*doc, reinterpret_cast<VmWord>(&saved), nullptr, &Append, nullptr, nullptr);
  // Borrows the string's storage, so it is set up only after the last append, which may move that
  // storage.
  Bytes again{reinterpret_cast<const uint8_t*>(saved.data()), saved.size()};
  SgmlDoc* reloaded = OpenCompiledDocProc(context, reinterpret_cast<VmWord>(&again), &Bytes::Read,
                                          0, nullptr, nullptr);
  if (!reloaded) std::abort();
  reloaded->Release();
  doc->Release();
  return 0;
}

}  // namespace vm::fuzz
