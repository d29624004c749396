// The style-sheet and navigator family of exports: a document's associations, loading, creating,
// reloading and saving style sheets and navigators, and a navigator's scale and entries.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VmExportBodies.h"
#include "api/HostCopy.h"
#include "context/HandleRegistry.h"
#include "context/HeldFiles.h"
#include "context/HostContext.h"
#include "context/StyleSheetCache.h"
#include "context/VirtualLoad.h"
#include "core/CoreContext.h"
#include "core/CountedRef.h"
#include "core/EntryGuard.h"
#include "core/EngineMessages.h"
#include "core/OutFile.h"
#include "core/PathOps.h"
#include "core/StrRoutines.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/HostSgmlParser.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/FileSink.h"
#include "sgml/resources/StyleSpec.h"
#include "style/Navigator.h"
#include "style/StyleSheet.h"
#include "view/DocView.h"
#include "view/ViewFactory.h"

namespace vm {
namespace {

// The host is dereferenced untested, so one must be current before any function here is called.
HostContext& Host() { return *GetCurrentHost(); }
HandleRegistry& Handles() { return Host().Handles(); }

SgmlDoc* DocOf(VmHDoc doc) { return Handles().LookupDocHandle(HandleFromWord(doc)); }

// The n-th association of the kind in the document's list order, or none. A negative index or
// one beyond 32 bits finds none.
StyleSpec* FindDocAssoc(SgmlDoc* document, VmWord index, int kind) {
  // The index counts only associations of the wanted kind. In a list of style sheet, navigator,
  // style sheet, index 1 for style sheets passes over the navigator and finds the third entry.
  if (!document || index < 0 || index > INT32_MAX) return nullptr;
  VmWord seen = 0;
  for (const CountedRef<StyleSpec>& spec : document->StyleSpecs()) {
    if (spec->Kind() != kind) continue;
    if (seen++ == index) return spec.Get();
  }
  return nullptr;
}

// This uses the same filter as FindDocAssoc, so the indexes from 0 to the count less 1 are the
// ones that find an association. An unknown document counts as having none.
VmWord CountDocAssocs(VmHDoc doc, int kind) {
  SgmlDoc* document = DocOf(doc);
  if (!document) return 0;
  VmWord count = 0;
  for (const CountedRef<StyleSpec>& spec : document->StyleSpecs()) count += spec->Kind() == kind;
  return count;
}

// Null covers an unknown document, an index that finds nothing and an association without a path.
// The buffer is not touched in these cases.
char* CopyAssocFile(VmHDoc doc, VmWord index, int kind, char* buffer, VmWord size) {
  StyleSpec* spec = FindDocAssoc(DocOf(doc), index, kind);
  std::optional<std::string> path = spec ? spec->GetPath() : std::nullopt;
  return path ? CopyToHostBuffer(*path, buffer, size) : nullptr;
}

// Every loaded document whose DTD's public identifier is exactly the text.
template <typename Visit>
void ForDocsOfType(const char* publicId, Visit visit) {
  DocLoader* loader = Host().GetDocLoader();
  if (!loader || !publicId) return;
  for (OwnerListItem* item = loader->First(); item; item = item->Next()) {
    // The casts are unchecked, so the loader's list must hold nothing but SgmlDoc objects.
    auto* document = static_cast<SgmlDoc*>(static_cast<EntityResource*>(item));
    ExtId* dtdId = document->DtdId();
    // A document without a DTD identifier, or whose identifier has no public part, is passed over.
    // The comparison is case-sensitive, unlike that of names and paths in RemoveAssoc.
    if (dtdId && dtdId->GetPublicId() && std::strcmp(dtdId->GetPublicId(), publicId) == 0)
      visit(*document);
  }
}

// Adding and removing both build the path here, so a relative name given to both leads to the same
// stored text.
std::string AbsoluteToHome(const char* file) { return JoinPath(Host().EngineHome(), file); }

// The association goes into the entity resource first. Only when that accepts it do the loaded
// documents of the type get it too, so that they show it without being loaded again.
VmWord AddAssoc(const char* publicId, const char* name, const char* file, VmWord first,
                int kind) {
  EntityRc* entityRc = Host().GetEntityRc();
  if (!entityRc || !publicId || !name || !file) return 0;
  std::string absolute = AbsoluteToHome(file);
  // The flag is passed on inverted: a first of 0 hands over 1, and any other value hands over 0.
  StyleSpec* added =
      entityRc->AddStyleSpec(publicId, name, absolute.c_str(), kind, first == 0 ? 1 : 0);
  if (!added) return 0;
  // The documents take it last whatever the flag: their lists keep the order they were read in.
  ForDocsOfType(publicId, [added](SgmlDoc& document) {
    // Each document shares the one StyleSpec the resource made instead of holding its own copy,
    // and the counted reference keeps it alive for as long as a document lists it.
    document.StyleSpecs().push_back(CountedRef<StyleSpec>::Share(added));
  });
  return 1;
}

// This mirrors AddAssoc: the entity resource is changed first, and when it has nothing to remove
// the loaded documents are left alone and the result is 0.
VmWord RemoveAssoc(const char* publicId, const char* name, const char* file, int kind) {
  EntityRc* entityRc = Host().GetEntityRc();
  if (!entityRc || !publicId || !name || !file) return 0;
  std::string absolute = AbsoluteToHome(file);
  if (!entityRc->RemoveStyleSpec(publicId, name, absolute.c_str(), kind)) return 0;
  ForDocsOfType(publicId, [&](SgmlDoc& document) {
    std::erase_if(document.StyleSpecs(), [&](const CountedRef<StyleSpec>& spec) {
      std::optional<std::string> path = spec->GetPath();
      // Kind, name and path must all agree, the last two without regard to case. A navigator with
      // the same name and file as a style sheet therefore stays. An association without a name or
      // path never matches.
      return spec->Kind() == kind && spec->GetName() && StrCmpI(spec->GetName(), name) == 0 &&
             path && StrCmpI(path->c_str(), absolute.c_str()) == 0;
    });
  });
  return 1;
}

// The parsed document of a style-sheet or navigator entity, reported to the progress procedure;
// none when the parse failed or was stopped.
CountedRef<SgmlDoc> ParseResourceDoc(ExtId* entity, VmParseProc progress, VmWord userData) {
  HostSgmlParser parser(progress, userData, nullptr, nullptr);
  parser.ParseDoc(entity, false);
  // A document without a root counts as a failed parse, so the callers never build a style sheet
  // or navigator from an empty tree.
  if (parser.StopFlag() || !parser.Document() || !parser.Document()->Root()) return nullptr;
  // The parser is a local object, so the document has to be given a reference of its own before
  // the parser goes.
  return CountedRef<SgmlDoc>::Share(parser.Document());
}

// The cache is asked first, so an entity already loaded gives a handle to the existing sheet and
// is not parsed again, and the progress procedure is not called. Otherwise the entity is parsed, a
// sheet is made from the document and put in the cache, and then the handle is registered.
VmWord LoadSshHandle(ExtId* entity, VmParseProc progress, VmWord userData) {
  StyleSheetCache* cache = Host().GetStyleSheetCache();
  if (!cache || !entity) return 0;
  StyleSheet* sheet = nullptr;
  if (EntityResource* found = cache->Find(entity)) {
    // A cached object of another type gives null and so the result 0; the entity is not parsed a
    // second time in that case.
    sheet = dynamic_cast<StyleSheet*>(found);
  } else if (CountedRef<SgmlDoc> document = ParseResourceDoc(entity, progress, userData)) {
    CountedRef<StyleSheet> made = MakeCounted<StyleSheet>(document.Get());
    // The plain pointer is taken before the reference moves into the cache, since the moved-from
    // reference can no longer supply it. From then on the cache's reference keeps the sheet alive
    // until its handle is registered.
    sheet = made.Get();
    cache->Insert(std::move(made));
  }
  return sheet ? Handles().RegisterSsh(sheet) : 0;
}

// The steps are those of LoadSshHandle, but with the navigators' own cache and handles. A change
// to the order of lookup, insertion and registration in one belongs in the other too.
VmWord LoadNavHandle(ExtId* entity, VmParseProc progress, VmWord userData) {
  NavDefCache* cache = Host().GetNavDefCache();
  if (!cache || !entity) return 0;
  Navigator* navigator = nullptr;
  if (EntityResource* found = cache->Find(entity)) {
    navigator = dynamic_cast<Navigator*>(found);
  } else if (CountedRef<SgmlDoc> document = ParseResourceDoc(entity, progress, userData)) {
    CountedRef<Navigator> made = MakeCounted<Navigator>(document.Get());
    navigator = made.Get();
    cache->Insert(std::move(made));
  }
  return navigator ? Handles().RegisterNav(navigator) : 0;
}

using ResourceLoad = VmWord (*)(ExtId* entity, VmParseProc progress, VmWord userData);

// The loader is passed as a function pointer so that style sheets and navigators can share this.
// The identifier is made with the host's catalog, which lets a public identifier take part in
// finding the file.
VmWord LoadByIds(const char* systemId, const char* publicId, VmParseProc progress,
                 VmWord userData, ResourceLoad load) {
  CountedRef<ExtId> id = ExtId::Make(Host().GetCatalog(), nullptr, nullptr, systemId, publicId);
  return load(id.Get(), progress, userData);
}

// The text of an empty STYLESHEET or TOC-DEF document ("\n" is written as CR LF), with its NAME
// in single quotes: "&" as "&amp;" and the apostrophe as "&q;".
std::string EmptyResourceText(const char* doctype, const char* publicId, const char* name) {
  std::string text = std::string("<!DOCTYPE ") + doctype + " PUBLIC \"" + publicId + "\">\n<" +
                     doctype;
  // A null name leaves the NAME attribute out altogether.
  if (name) {
    text += " NAME='";
    for (const char* p = name; *p; ++p) {
      if (*p == '&') {
        // The ampersand has to be escaped as well as the apostrophe, or a name that already
        // contains an entity reference would read back as something else. The name R&D's is
        // written as R&amp;D&q;s.
        text += "&amp;";
      } else if (*p == '\'') {
        text += "&q;";
      } else {
        text += *p;
      }
    }
    text += "'";
  }
  text += ">\n</";
  text += doctype;
  text += ">\n";
  return text;
}

// Writes the empty document to the file the name gives, then loads it. A file the engine holds
// an object of, in any kind, stays as it is (message 32): the new file would empty it under that
// object, whose handle would be the answer. Nothing is loaded unless the file was fully written
// and put in place.
VmWord NewResource(const char* fileName, const char* publicId, const char* name,
                   const char* doctype, const char* doctypePublicId, ResourceCache* cache,
                   ResourceLoad load) {
  if (!fileName) return 0;
  // This identifier is made from the file name alone, without catalog or public identifier, so the
  // path to be written is the one the host named. The identifier with the catalog is used for the
  // cache lookup and the load.
  CountedRef<ExtId> target = ExtId::Make(nullptr, nullptr, nullptr, fileName, nullptr);
  std::optional<std::string> path = target->GetPath();
  if (!path) return 0;
  CountedRef<ExtId> entity = ExtId::Make(Host().GetCatalog(), nullptr, nullptr, fileName, publicId);
  // Both tests come before the file is opened for writing. The first goes by path, the second by
  // identifier, which catches an object cached under the same identifiers.
  if (EngineHoldsFile(Host(), path->c_str()) || (cache && cache->Find(entity.Get()))) {
    ShowEngineMessage(kMsgCantCreateFile, reinterpret_cast<intptr_t>(path->c_str()));
    return 0;
  }
  OutFile out(path->c_str(), true);
  if (!out.IsOpen()) return 0;
  out.PutStr(EmptyResourceText(doctype, doctypePublicId, name).c_str());
  // Closing comes before loading because the load reads the file back. Any result but 1 means the
  // file is not in place, and the call ends with 0.
  if (out.Close() != 1) return 0;
  // The load runs without a progress procedure, so the host gets no calls while the new, empty
  // document is parsed.
  return load(entity.Get(), nullptr, 0);
}

// After a save: other objects of the file written leave the name lookup, so that a load reads
// what was written.
VmWord Saved(VmWord written, const char* path, const void* saved) {
  // Only a result of 1 counts as written. After a failed save the other objects stay findable. The
  // saved object is passed along so that it can be told apart from them.
  if (written == 1) FileWrittenOver(Host(), path, saved);
  return written;
}

// Saves through a text-mode sink on the file name. The writer reports a sink that never opened
// or a write that failed; a close that does not put the file in place is reported here, once.
template <typename Resource>
VmWord SaveAs(Resource* resource, const char* fileName, int message) {
  // The sink is closed before Saved runs, so other objects are dropped from the lookup only once
  // the new contents are in place.
  if (!resource || !fileName) return 0;
  CountedRef<ExtId> id = ExtId::Make(nullptr, nullptr, nullptr, fileName, nullptr);
  std::optional<std::string> path = id->GetPath();
  // When the identifier gives no path, the host's text is used as it stands, so the sink still has
  // a name to try.
  const std::string target = path ? *path : fileName;
  FileSink sink(target.c_str(), id.Get(), true);
  // No message is shown here because the writer has already reported the failure; a second one
  // would tell the user twice.
  if (!resource->Write(&sink)) return 0;
  if (sink.Close() != 1) {
    ShowEngineMessage(message);
    return 0;
  }
  return Saved(1, target.c_str(), resource);
}

// Saves to the object's own file.
template <typename Resource>
VmWord SaveOwn(Resource* resource) {
  if (!resource) return 0;
  // The path is needed only for the bookkeeping after the write. An object without an entity or
  // path is still written, and the writer's result is returned without telling the other objects.
  const std::optional<std::string> path =
      resource->Entity() ? resource->Entity()->GetPath() : std::nullopt;
  const VmWord written = resource->Write(nullptr);
  return path ? Saved(written, path->c_str(), resource) : written;
}

// Holds a navigator for an enumeration: the host may unlock its last HNAV meanwhile.
class HeldNavigator {
 public:
  // A null navigator is accepted and makes both the constructor and the destructor do nothing, so
  // the caller can test Get after construction.
  explicit HeldNavigator(Navigator* navigator) : navigator_(navigator) {
    if (navigator_) navigator_->AddHandleRef();
  }
  ~HeldNavigator() {
    if (navigator_) navigator_->DropHandleRef();
  }
  // A copy would drop the reference a second time in its destructor, so copying is ruled out.
  HeldNavigator(const HeldNavigator&) = delete;
  HeldNavigator& operator=(const HeldNavigator&) = delete;
  Navigator* Get() const { return navigator_; }

 private:
  Navigator* navigator_;
};

// This is one title's entry with texts of its own, independent of the navigator. The optional
// members keep an absent qualifier or path apart from an empty one, so that the host gets null
// only for an absent one.
struct NavEntryCopy {
  std::string body;
  std::optional<std::string> qual;
  std::optional<std::string> path;
  uint8_t locate;
};

// The pointer refers into the optional's own string, so it is good only while that object lives
// unchanged.
const char* TextOrNull(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

}  // namespace
}  // namespace vm

namespace vm::exports {

VmWord VmGetDocSshCount(VmHDoc doc) { return CountDocAssocs(doc, StyleSpec::kStyleSheet); }

VmWord VmGetDocNavCount(VmHDoc doc) { return CountDocAssocs(doc, StyleSpec::kNavigator); }

// The name is the association's own text, not a copy. Removing the association can end its life,
// so a host that needs it longer must copy it.
const char* VmGetDocSshName(VmHDoc doc, VmWord index) {
  StyleSpec* spec = FindDocAssoc(DocOf(doc), index, StyleSpec::kStyleSheet);
  return spec ? spec->GetName() : nullptr;
}

// The file is copied into the host's buffer, unlike the name, because the path is computed for the
// call and nothing keeps it afterwards.
char* VmGetDocSshFile(VmHDoc doc, VmWord index, char* buffer, VmWord size) {
  return CopyAssocFile(doc, index, StyleSpec::kStyleSheet, buffer, size);
}

const char* VmGetDocNavName(VmHDoc doc, VmWord index) {
  StyleSpec* spec = FindDocAssoc(DocOf(doc), index, StyleSpec::kNavigator);
  return spec ? spec->GetName() : nullptr;
}

char* VmGetDocNavFile(VmHDoc doc, VmWord index, char* buffer, VmWord size) {
  return CopyAssocFile(doc, index, StyleSpec::kNavigator, buffer, size);
}

VmWord VmAddSshAssoc(const char* dtdPublicId, const char* assocName, const char* file,
                     VmWord first) {
  return AddAssoc(dtdPublicId, assocName, file, first, StyleSpec::kStyleSheet);
}

VmWord VmRemoveSshAssoc(const char* dtdPublicId, const char* assocName, const char* file) {
  return RemoveAssoc(dtdPublicId, assocName, file, StyleSpec::kStyleSheet);
}

VmWord VmAddNavAssoc(const char* dtdPublicId, const char* assocName, const char* file,
                     VmWord first) {
  return AddAssoc(dtdPublicId, assocName, file, first, StyleSpec::kNavigator);
}

VmWord VmRemoveNavAssoc(const char* dtdPublicId, const char* assocName, const char* file) {
  return RemoveAssoc(dtdPublicId, assocName, file, StyleSpec::kNavigator);
}

// The style sheet cache and loader must be passed as a pair: the cache is searched for an existing
// object, and the loader puts the new one there.
VmWord VmNewSsh(const char* fileName, const char* publicId, const char* sheetName) {
  return NewResource(fileName, publicId, sheetName, "STYLESHEET",
                     "-//Merok Information AB//DTD Stylesheet v2.00//EN", Host().GetStyleSheetCache(),
                     LoadSshHandle);
}

VmWord VmLoadSsh(const char* systemId, const char* publicId, VmParseProc progress,
                 VmWord userData) {
  return LoadByIds(systemId, publicId, progress, userData, LoadSshHandle);
}

// The text is wrapped as a virtual entity, and the lambda hands that to the same loader that files
// use, so caching and handles work alike. The lambda captures by reference, so it must run before
// this call returns.
VmWord VmLoadSshText(const char* text, const char* name, const char* publicId,
                     VmParseProc progress, VmWord userData) {
  return LoadVirtualText(Host(), VirtualFamily::kSsh, text, name, publicId,
                         [&](ExtId* id) { return LoadSshHandle(id, progress, userData); });
}

// The read procedure supplies the text, while the progress procedure reports on the parse; each
// has its own data word, and the two must not be exchanged.
VmWord VmLoadSshProc(VmReadProc readProc, VmWord readData, const char* name,
                     const char* publicId, VmParseProc progress, VmWord userData) {
  return LoadVirtualProc(Host(), VirtualFamily::kSsh, readProc, readData, name, publicId,
                         [&](ExtId* id) { return LoadSshHandle(id, progress, userData); });
}

// Both references are held because the progress procedure runs host code during the parse. If the
// host closes the document or removes the association there, the entity being loaded still exists.
VmWord VmLoadDocSsh(VmHDoc doc, VmWord index, VmParseProc progress, VmWord userData) {
  CountedRef<SgmlDoc> document = CountedRef<SgmlDoc>::Share(DocOf(doc));
  CountedRef<StyleSpec> assoc =
      CountedRef<StyleSpec>::Share(FindDocAssoc(document.Get(), index, StyleSpec::kStyleSheet));
  return assoc ? LoadSshHandle(assoc.Get(), progress, userData) : 0;
}

// The result is 0 both for an unknown handle and for a reload that fails.
VmWord VmReloadSsh(VmHSsh ssh) {
  StyleSheet* sheet = Handles().LookupSshHandle(HandleFromWord(ssh));
  return sheet && sheet->Reload() ? 1 : 0;
}

// A window without a document view and a view without a style sheet both give 0. Otherwise the
// view's own sheet is registered, so changes through the handle reach the sheet the view uses.
VmWord VmGetViewSsh(VmHWnd window) {
  DocView* view = Host().Views().FindDocView(window);
  StyleSheet* sheet = view ? view->StyleSheet() : nullptr;
  return sheet ? Handles().RegisterSsh(sheet) : 0;
}

VmWord VmSaveSsh(VmHSsh ssh) { return SaveOwn(Handles().LookupSshHandle(HandleFromWord(ssh))); }

// The message passed here is shown only when the file cannot be put in place at the close.
VmWord VmSaveSshAs(VmHSsh ssh, const char* fileName) {
  return SaveAs(Handles().LookupSshHandle(HandleFromWord(ssh)), fileName,
                kMsgCantSaveStyleSheet);
}

// This is VmNewSsh for navigators: the document type, its public identifier, the cache and the
// loader all change together.
VmWord VmNewNav(const char* fileName, const char* publicId, const char* navName) {
  return NewResource(fileName, publicId, navName, "TOC-DEF",
                     "-//Merok Information AB//DTD Navigator v2.00//EN", Host().GetNavDefCache(),
                     LoadNavHandle);
}

VmWord VmLoadNav(const char* systemId, const char* publicId, VmParseProc progress,
                 VmWord userData) {
  return LoadByIds(systemId, publicId, progress, userData, LoadNavHandle);
}

VmWord VmLoadNavText(const char* text, const char* name, const char* publicId,
                     VmParseProc progress, VmWord userData) {
  return LoadVirtualText(Host(), VirtualFamily::kNav, text, name, publicId,
                         [&](ExtId* id) { return LoadNavHandle(id, progress, userData); });
}

VmWord VmLoadNavProc(VmReadProc readProc, VmWord readData, const char* name,
                     const char* publicId, VmParseProc progress, VmWord userData) {
  return LoadVirtualProc(Host(), VirtualFamily::kNav, readProc, readData, name, publicId,
                         [&](ExtId* id) { return LoadNavHandle(id, progress, userData); });
}

// The document and the association are held for the whole load, for the same reason as in
// VmLoadDocSsh.
VmWord VmLoadDocNav(VmHDoc doc, VmWord index, VmParseProc progress, VmWord userData) {
  CountedRef<SgmlDoc> document = CountedRef<SgmlDoc>::Share(DocOf(doc));
  CountedRef<StyleSpec> assoc =
      CountedRef<StyleSpec>::Share(FindDocAssoc(document.Get(), index, StyleSpec::kNavigator));
  return assoc ? LoadNavHandle(assoc.Get(), progress, userData) : 0;
}

VmWord VmReloadNav(VmHNav nav) {
  Navigator* navigator = Handles().LookupNavHandle(HandleFromWord(nav));
  return navigator && navigator->Reload() ? 1 : 0;
}

// As with VmGetViewSsh, the handle is for the navigator the view itself shows, and 0 stands for no
// view or no navigator.
VmWord VmGetViewNav(VmHWnd window) {
  DocView* view = Host().Views().FindDocView(window);
  Navigator* navigator = view ? view->Navigator() : nullptr;
  return navigator ? Handles().RegisterNav(navigator) : 0;
}

VmWord VmSaveNav(VmHNav nav) { return SaveOwn(Handles().LookupNavHandle(HandleFromWord(nav))); }

VmWord VmSaveNavAs(VmHNav nav, const char* fileName) {
  return SaveAs(Handles().LookupNavHandle(HandleFromWord(nav)), fileName,
                kMsgCantSaveNavigator);
}

// Each output pointer may be null, and that value is then left out. With an unknown handle none of
// them is written.
VmWord VmGetNavScale(VmHNav nav, VmWord* scaleOut, VmWord* minOut, VmWord* maxOut) {
  Navigator* navigator = Handles().LookupNavHandle(HandleFromWord(nav));
  if (!navigator) return 0;
  if (scaleOut) *scaleOut = navigator->Scale();
  if (minOut) *minOut = navigator->Minimum();
  if (maxOut) *maxOut = navigator->Maximum();
  return 1;
}

// The three are taken as unsigned values and clamped; the navigator keeps them as signed 16-bit
// values, so one above 32767 (which would turn negative there) is stored as 0, absent.
VmWord VmSetNavScale(VmHNav nav, VmWord scale, VmWord min, VmWord max) {
  Navigator* navigator = Handles().LookupNavHandle(HandleFromWord(nav));
  if (!navigator) return 0;
  uint64_t values[3] = {static_cast<uint64_t>(scale), static_cast<uint64_t>(min),
                        static_cast<uint64_t>(max)};
  uint64_t& newMin = values[1];
  uint64_t& newMax = values[2];
  // A minimum or maximum of 0 means absent and is left alone. A minimum of 3 becomes 6 and a
  // maximum of 200 becomes 128, while a minimum of 40 with a maximum of 20 is swapped to 20 and
  // 40. The scale itself has no part in these steps.
  if (newMin != 0 && newMin < 6) newMin = 6;
  if (newMax > 128) newMax = 128;
  if (newMin != 0 && newMax != 0 && newMax < newMin) std::swap(newMin, newMax);
  for (uint64_t& value : values) {
    // A negative argument arrives here as a very large unsigned value, so a scale of -1 is stored
    // as 0. A maximum of -1 has already been cut to 128 above.
    if (value > INT16_MAX) value = 0;
  }
  navigator->SetScale(static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1]),
                      static_cast<int16_t>(values[2]));
  return 1;
}

// Only the body is required; the qualifier and title path may be null.
VmWord VmAddNavEntry(VmHNav nav, const char* body, const char* qual, const char* titlePath,
                     VmWord locate) {
  Navigator* navigator = Handles().LookupNavHandle(HandleFromWord(nav));
  if (!navigator || !body) return 0;
  // The navigator takes the title path before the qualifier, the reverse of this export's own
  // order. Both are plain text pointers, so the compiler would not notice an exchange. Any
  // non-zero locate is stored as 1.
  return navigator->AddEntry(body, titlePath, qual, locate != 0 ? 1 : 0);
}

VmWord VmRemoveNavEntry(VmHNav nav, const char* body, const char* qual, const char* titlePath) {
  Navigator* navigator = Handles().LookupNavHandle(HandleFromWord(nav));
  if (!navigator || !body) return 0;
  // The title path and the qualifier change places here too, as in VmAddNavEntry.
  return navigator->RemoveEntry(body, titlePath, qual);
}

// The entries are copied before the first call: a host that edits the navigator from its
// procedure changes what later walks see, never the texts this one hands out.
VmWord VmEnumNavEntries(VmHNav nav, VmEnumProc proc, VmWord userData) {
  // The hold lasts until the function returns, so the navigator outlives the walk and the calls
  // even if the host gives up its last handle from the procedure.
  HeldNavigator held(Handles().LookupNavHandle(HandleFromWord(nav)));
  if (!held.Get() || !proc) return 0;
  std::vector<NavEntryCopy> entries;
  for (TocBody* body = held.Get()->FirstBody(); body; body = held.Get()->NextBody(body)) {
    for (TocQualGroup* group = body->FirstQualGroup(); group; group = group->Next()) {
      // There is one entry for each title, so a body or qualifier group without titles yields
      // none. A body with two groups of two titles each gives four entries, grouped in that order.
      for (TocTitle* title = group->FirstTitle(); title; title = title->Next()) {
        entries.push_back({body->ElementName()->Text(),
                           group->Qualifier() ? std::optional<std::string>(group->Qualifier())
                                              : std::nullopt,
                           title->Path() ? std::optional<std::string>(title->Path())
                                         : std::nullopt,
                           title->Locate()});
      }
    }
  }
  for (const NavEntryCopy& entry : entries) {
    // The record is built anew for each call and lives on the stack, and its texts belong to the
    // copies. The host must copy whatever it wants to keep: the record is gone after its call, and
    // the texts when the enumeration returns.
    VmNavEntryRecord record{};
    record.body = reinterpret_cast<VmWord>(entry.body.c_str());
    record.qual = reinterpret_cast<VmWord>(TextOrNull(entry.qual));
    record.titlePath = reinterpret_cast<VmWord>(TextOrNull(entry.path));
    record.locate = entry.locate;
    const VmNavEntryRecord* address = &record;
    // The first non-zero answer ends the enumeration and becomes its result, so 0 means that all
    // entries were offered or that there were none.
    if (VmWord answer = CallHostProcedure(proc, reinterpret_cast<VmWord>(address), userData))
      return answer;
  }
  return 0;
}

}  // namespace vm::exports
