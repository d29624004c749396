// What the SGML front end asks of the engine context above it: entity input and output, the
// resolvers and the ENTITYRC in force, the SDATA map, loading other documents, and telling the
// subsystems above when a document arrives, merges or goes. The engine context implements it;
// with no context started (tools and tests that run the parser alone) the front end falls back to
// the file system and does without the rest.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/CountedRef.h"
#include "core/ModuleHost.h"

namespace vm {

class EntityRc;
class EntityResolver;
class ExtId;
class InStream;
class NullSdataMap;
class OutSink;
class SdataFontRequest;
class SgmlDoc;

class SgmlHost : public ModuleHost {
 public:
  virtual ~SgmlHost() = default;

  // Opens an entity's bytes (the host's memory texts and procedures come before files).
  virtual std::unique_ptr<InStream> OpenInput(ExtId* entity, const char* path) = 0;
  virtual std::unique_ptr<OutSink> OpenOutput(ExtId* entity, const char* path) = 0;
  // The resolvers of the engine's own CATALOG and ENTITYRC files.
  virtual EntityResolver* GetCatalog() = 0;
  virtual EntityRc* GetEntityRc() = 0;
  // The catalogs the host pushed, or none.
  virtual EntityResolver* PushedResolvers() = 0;
  // The host's path for a public identifier the catalogs do not know.
  virtual std::optional<std::string> ResolvePublicId(const char* publicId) = 0;
  // The text shown for an entity without a name ("<untitled>" unless the host set its own).
  virtual const char* UntitledText() = 0;

  // The SDATA font map in force, or none; and the host's answer for a name the map lacks
  // (non-zero when it answered).
  virtual NullSdataMap* ActiveSdataMap() = 0;
  virtual int RequestSdataFont(const char* fontName, SdataFontRequest* request) = 0;

  // A loaded document for the identifier, with one use for the caller, or none.
  virtual CountedRef<SgmlDoc> LoadDocument(ExtId* entity) = 0;
  // A document has just been parsed: the webs index its anchors, the graphics its hotspots.
  virtual void DocumentLoaded(SgmlDoc* document) = 0;
  // A document is being deleted: nothing above may keep pointing into it.
  virtual void DocumentClosing(SgmlDoc* document) = 0;
  // Another document was merged into this one: what displays it must be formatted again.
  virtual void DocumentMerged(SgmlDoc* document) = 0;
  // The document names a web with DOCWEB: open it (or count one more document using it). What
  // came of it: only a counted web is given back by CloseDocWeb.
  enum class DocWebOpening {
    kCounted,      // opened, or one more document counted on it
    kHostHeld,     // a web the host opened itself: the documents leave it alone
    kNotLoaded,    // its file gives no document
    kInLoadChain,  // it names a document being loaded (itself or one up the chain): not loaded
    kChainTooLong, // webs loading webs deeper than a document holds (names that differ in
                   // spelling only, each level another): not loaded
    kTooManyLoads, // the outermost document's parse has loaded as many webs as one may: not
                   // loaded
  };
  virtual DocWebOpening OpenDocWeb(ExtId* web) = 0;
  // One document that opened the web through DOCWEB let go of it; the last closes it.
  virtual void CloseDocWeb(ExtId* web) = 0;
};

// The engine context in use, as the front end sees it; none when no engine context is current.
SgmlHost* CurrentSgmlHost();

}  // namespace vm
