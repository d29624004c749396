// The SGML parser as the document loader sees it: made with a resolver and an ENTITYRC, it
// parses a document from an identifier into a DTD and a document of its own making.
//
// Only the surface exists here; the body stands in until the parser itself is built. Without a
// test hook a parse stops at once (the stop flag is set, as after an error). With one, the hook
// plays the parser: it fills the parser's document (and DTD) by hand or sets the stop flag.
#pragma once

#include <functional>

namespace vm {

class Dtd;
class EntityRc;
class EntityResolver;
class ExtId;
class SgmlDoc;

class SgmlParser {
 public:
  // What a test installs to stand for the parse.
  using TestHook = std::function<void(SgmlParser& parser, ExtId* entity, bool dtdOnly)>;

  // Takes a use of the DTD and document when given; makes its own when not (at the parse).
  SgmlParser(EntityResolver* resolver, EntityRc* entityRc, Dtd* dtd, SgmlDoc* doc);
  SgmlParser(const SgmlParser&) = delete;
  SgmlParser& operator=(const SgmlParser&) = delete;
  // Releases its uses of the DTD and the document: a failed document is deleted here.
  ~SgmlParser();

  // Parses the document (or, dtdOnly, its prolog up to the end of the DTD).
  void ParseDoc(ExtId* entity, bool dtdOnly);

  bool StopFlag() const { return stop_; }
  void SetStopFlag() { stop_ = true; }
  SgmlDoc* Document() const { return doc_; }
  Dtd* GetDtd() const { return dtd_; }
  EntityResolver* Resolver() const { return resolver_; }
  EntityRc* GetEntityRc() const { return entityRc_; }

  // Installs the hook for every later parse (none removes it); answers the previous one.
  static TestHook SetTestHook(TestHook hook);

 private:
  EntityResolver* resolver_;
  EntityRc* entityRc_;
  Dtd* dtd_;
  SgmlDoc* doc_;
  bool stop_ = false;
};

}  // namespace vm
