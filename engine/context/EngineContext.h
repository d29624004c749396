// The engine context: the one object through which the engine reaches its settings, its shared
// caches and lists, and the application that hosts it.
//
// Three classes form a chain. EngineContext holds what every engine needs and the default
// (mostly silent) behaviour of each operation; EngineApp adds an application (instance, owner
// window, title, home, WIN.INI settings, bitmaps, cursors, window and dialog maps, message
// boxes); HostContext, the only class ever made, routes questions to the host through host
// events first. The virtual operations are grouped by purpose; nothing outside the engine
// depends on their order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/Vellumat.h"
#include "context/LibraryGlobals.h"
#include "core/CountedRef.h"
#include "core/CoreContext.h"
#include "core/EntryGuard.h"
#include "graphics/GraphicHost.h"
#include "layout/LayoutHost.h"
#include "sgml/resources/SgmlHost.h"
#include "style/StyleHost.h"
#include "view/ViewHost.h"

namespace vm {

class Atom;
class BlockCache;
class ChoiceList;
class ColorTable;
class DisplayFactory;
class DisplayNode;
class Dlg;
class OpenDlgList;
class DocCache;
class DocLoader;
class ColorEntry;
class ContextGraphicHost;
class ContextWebHost;
class ContextLayoutHost;
class ContextSgmlHost;
class ContextStyleHost;
class ContextViewHost;
class ContextViewPlaces;
class ContextPictureHost;
class DocView;
class FormatKey;
class LayoutHost;
class Notation;
class SetupEntry;
class TextMark;
class WindowMap;
class LayoutView;
class ElemNode;
class EntityRc;
class EntityResolver;
class ExtId;
class InStream;
class GraphicCache;
class GraphicFactory;
class GraphicViewList;
class NavDefCache;
class NavHistory;
class NotationTable;
class NullSdataMap;
class OutSink;
class OwningList;
class ResolverChain;
class SdataFontRequest;
class SetupFile;
class SgmlDoc;
class StorageName;
class StyleSheetCache;
class ViewFactory;
class ViewList;
class VmbSource;
class Web;
class WebAnchor;
class WebFactory;
class WebList;
struct GraphicRegion;

class EngineContext : public CoreContext {
  // What each lower module asks of the context, one adapter per host interface. Declared first,
  // so they outlive every other member: members going at the end may still ask.
  std::unique_ptr<ContextSgmlHost> sgmlHost_;
  std::unique_ptr<ContextStyleHost> styleHost_;
  std::unique_ptr<LayoutHost> layoutHost_;
  std::unique_ptr<ContextViewHost> viewHost_;
  std::unique_ptr<ContextViewPlaces> viewPlaces_;
  std::unique_ptr<ContextPictureHost> pictureHost_;
  std::unique_ptr<ContextGraphicHost> graphicHost_;
  std::unique_ptr<ContextWebHost> webHost_;

 public:
  // Interns the home, which ends with a separator, and makes the members every engine needs.
  explicit EngineContext(const std::string& home);
  ~EngineContext() override;

  // The resolvers of the engine's own CATALOG and ENTITYRC files.
  virtual EntityResolver* GetCatalog() { return nullptr; }
  virtual EntityRc* GetEntityRc() { return nullptr; }
  // A fresh temporary file in the temporary home (GetTempHome, from CoreContext), created empty.
  virtual std::string MakeTempFileName();
  // Interface text n; the buffer (at least 127 bytes) may receive a host's own text.
  virtual const char* GetItemText(int index, char* buffer);
  // Annotation and follow-link dialogs, going to anchors. An open dialog of the anchor comes to
  // the top; else a new one runs, and its partner dialog when it ends asking for it. The name
  // (none: the anchor's own) is what the name field starts with.
  virtual int ShowNoteDlgForAnchor(VmWord owner, WebAnchor* anchor, const char* name);
  virtual int ShowNoteDlgForRange(VmWord owner, Web* web, SgmlDoc* document, int32_t start,
                                  int32_t length, const char* name, bool bookmark);
  virtual int ShowNoteDlgForRegion(VmWord owner, Web* web, ExtId* entity, int16_t x, int16_t y,
                                   int16_t w, int16_t h, bool bookmark);
  virtual int ShowLinkDlgForAnchor(VmWord owner, WebAnchor* anchor);
  virtual int GotoAnchor(DocView* view, WebAnchor* source, WebAnchor* target);
  // Cancels the open annotation dialogs of the anchor or the web (with no anchor, also those
  // still making theirs) and the follow-link dialogs of the anchor or of an anchor of the web.
  virtual void CloseDlgs(Web* web, WebAnchor* anchor);
  // Showing places, running programs, showing graphics.
  virtual DocView* ShowFormatted(SgmlDoc* originDoc, ElemNode* originElem, DisplayNode* display,
                                 int32_t position, int force) = 0;
  virtual DocView* ShowRange(SgmlDoc* originDoc, ElemNode* originElem, SgmlDoc* document,
                             int32_t position, int32_t length, int force) = 0;
  // Runs a program from an argument vector; a failure is reported as a message.
  virtual void LaunchCommand(const std::vector<std::string>& argv) = 0;
  virtual int ShowGraphicRegion(SgmlDoc* document, ExtId* entity, const GraphicRegion* region) = 0;
  virtual int ShowGraphicLocation(SgmlDoc* document, ExtId* entity, const GraphicRegion* region);
  // Paths.
  virtual int PathDirLength(const char* path);
  virtual bool IsRelativePath(const char* path);
  virtual std::string ResolvePath(const char* path, const char* base);
  virtual char* NormalizePath(char* path);
  virtual std::string JoinPath(const char* base, const char* path);
  virtual int ComparePaths(const char* baseA, const char* baseB, const char* pathA,
                           const char* pathB);
  virtual int FileAccessAt(const char* path, const char* base);
  virtual int FileAccess(const char* path);
  // Entity input and output.
  // The base opens files: an input on the path (else the identifier's path), none when it does
  // not open; a text-mode file sink, which is not open when the file cannot be created.
  virtual std::unique_ptr<InStream> OpenInput(ExtId* entity, const char* path);
  virtual std::unique_ptr<OutSink> OpenOutput(ExtId* entity, const char* path);
  // A path for a public identifier or an entity name; the base knows none.
  virtual std::optional<std::string> ResolvePublicId(const char* publicId);
  virtual std::optional<std::string> ResolveEntityName(const char* name);
  virtual int RequestSdataFont(const char* fontName, SdataFontRequest* request);
  // A compiled document with one use for the caller, or none; the source belongs to the call
  // (deleted, or kept by the document's text store).
  virtual SgmlDoc* LoadCompiledDoc(VmbSource* source, const char* name, const char* publicId,
                                   int64_t startOffset);
  // The rest of what the SGML front end asks (SgmlHost): the pushed resolvers, the untitled
  // text, the SDATA map, the document loader, and the webs, graphics and displays a document's
  // arrival, merge or departure concerns.
  virtual EntityResolver* PushedResolvers();
  virtual const char* UntitledText();
  // The SETUP file's FONTMAP replacement (LayoutHost).
  virtual const char* FindFontMap(const char* face);
  virtual SetupEntry* FindSetupByPublicId(const char* publicId);
  virtual SetupEntry* FindSetupByName(const char* name);
  // The rest of what layout asks (LayoutHost): colours from the colour table, the icon metrics,
  // and the views' and webs' answers, handed on to the view or the webs' factory.
  virtual ColorEntry* ResolveColor(const char* name);
  virtual uint32_t ColorValue(const ColorEntry* entry);
  virtual int32_t BuiltinIconHeight(int icon);
  virtual int32_t BuiltinIconWidth(int icon);
  virtual int32_t BuiltinIconDescent(int icon);
  virtual void ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, int flag);
  virtual void FollowTeiPointer(LayoutView* view, SgmlDoc* document, ElemNode* element);
  // The element's attribute list through ShowElementAttrs (the host first, event 17).
  void ShowElementAttributes(DocView* view, SgmlDoc* document, ElemNode* element);
  // Widget format keys from the notation table (LayoutHost).
  virtual const FormatKey* InternFormat(const char* name);
  // Host events (ViewHost): the base has no host to tell.
  virtual VmWord RaiseEvent(VmWord, VmWord, VmWord, VmWord) { return 0; }
  // The rest of what the views ask (ViewHost): the view list, the kept documents, the history,
  // and the engine-wide settings and pictures of windows.
  virtual ViewList* DocViewList() { return views_.get(); }
  virtual std::unique_ptr<NodeList> NewMarkList();
  virtual bool DocCacheInUse();
  virtual void RememberDocument(SgmlDoc* document);
  virtual void ForgetDocument(SgmlDoc* document);
  virtual void RecordPlace(SgmlDoc* document, int32_t position);
  virtual const sys::Cursor* WheelCursor(int cell);
  virtual const sys::Bitmap* OriginMark();
  virtual bool PaintsOffscreen();
  virtual int WheelLines();
  virtual NullSdataMap* ActiveSdataMap();
  virtual CountedRef<SgmlDoc> LoadDocument(ExtId* entity);
  virtual void DocumentLoaded(SgmlDoc* document);
  virtual void DocumentClosing(SgmlDoc* document);
  virtual void DocumentMerged(SgmlDoc* document);
  virtual SgmlHost::DocWebOpening OpenDocWeb(ExtId* web);
  virtual void CloseDocWeb(ExtId* web);
  // Saves the edited webs that the document alone holds open, as its going would close them;
  // false (message 40 shown) when one could not be saved.
  bool SaveWebsClosingWith(SgmlDoc* document);
  // What the style code asks (StyleHost): the root display's kind, icon graphics through the
  // graphics and a view's renderer for them. Condition functions and page numbers are the
  // host's (the base has none and writes decimal).
  virtual int RootDisplayKind(DisplayNode* display);
  virtual Graphic* AcquireIconGraphic(ExtId* entity, ExtId* mask);
  virtual void ReleaseGraphic(Graphic* graphic);
  virtual void AddGraphicUse(Graphic* graphic);
  virtual PlacedGraphic* RendererFor(DocView* view, Graphic* graphic, const Format* format);
  // Style-sheet and navigator documents come through the document loader; their character
  // names from the active SDATA map.
  virtual CountedRef<SgmlDoc> LoadEntityDocument(ExtId* entity);
  virtual std::unique_ptr<StyleCharNames> CharNamesFor(ExtId* docType, SgmlDoc* document);
  // The defaults of the host questions a host context answers itself: no condition functions,
  // decimal page numbers, no host texts, every element shown, no inline formats, no window
  // records, nothing raised, the cursor set as asked, no built-in bitmaps or named cursors.
  virtual std::optional<std::string> HostEvalFunction(const CondCall& call, SgmlDoc* document,
                                                      ElemNode* element, Entity* entity);
  virtual std::string FormatPageNumber(int32_t value, int kind);
  virtual std::optional<std::string> HostElementText(SgmlDoc* document, ElemNode* element,
                                                     const char* key);
  virtual std::optional<std::string> HostEntityText(TextMark* mark, const char* key);
  virtual int QueryElementStyle(SgmlDoc* document, ElemNode* element);
  virtual const FormatKey* FindInlineFormat(SgmlDoc* document, Notation* notation);
  virtual WindowMap* WindowRegistry() { return nullptr; }
  virtual int BringToTop(VmWord window);
  virtual void SetViewCursor(VmWord window, int x, int y, int width, int hitKind, int height,
                             const sys::Cursor* cursor);
  virtual const sys::Bitmap* BuiltinBitmap(int icon);
  virtual const sys::Cursor* NamedCursor(int slot);
  // Notifications, and the owner of dialogs.
  virtual void RefreshDlgsOfWeb(Web* web);
  virtual void OnWebEditBegin(Web*) {}
  virtual void CloseDlgsOfWeb(Web* web);
  virtual void CloseDlgsOfAnchor(WebAnchor* anchor);
  virtual void CloseDlgsOfAnchors(WebAnchor* first, WebAnchor* second);
  virtual void OnDocCacheChanged(DocCache*) {}
  virtual void StartHotspotTimer() {}
  virtual void StartRasterTimer() {}
  virtual VmWord GetDlgOwner(VmWord window) { return window; }
  // Dialogs: each factory answers a controller with one use for the caller, or none; RunDlg
  // takes that use, runs the controller modally and answers its result (-1: no template).
  virtual Dlg* NewInputDlg(const char* caption, const char* label, char* buffer);
  // Takes the list.
  virtual Dlg* NewListDlg(ChoiceList* choices);
  virtual Dlg* NewNoteDlg(WebAnchor* anchor, const char* name);
  virtual Dlg* NewRangeNoteDlg(Web* web, SgmlDoc* document, int32_t start, int32_t length,
                               const char* name, bool bookmark);
  virtual Dlg* NewRegionNoteDlg(Web* web, ExtId* entity, int16_t x, int16_t y, int16_t w,
                                int16_t h, bool bookmark);
  virtual Dlg* NewLinkDlg(WebAnchor* anchor);
  virtual Dlg* NewPrintDlg() = 0;
  virtual int RunDlg(VmWord owner, Dlg* dialog) = 0;
  // The open annotation and follow-link dialogs.
  OpenDlgList& NoteDlgs() { return *noteDlgs_; }
  OpenDlgList& LinkDlgs() { return *linkDlgs_; }
  // Engine messages; the base shows nothing.
  int ShowMessage(int number, intptr_t arg1, intptr_t arg2, intptr_t arg3, intptr_t arg4) override;
  // Choice lists.
  virtual int RunListDlg(VmWord owner, ChoiceList* choices);
  virtual int ShowElementAttrs(VmWord owner, DocView* view, SgmlDoc* document, ElemNode* element,
                               ChoiceList* choices);
  virtual int ChooseLinkTarget(VmWord owner, DocView* view, SgmlDoc* document, ElemNode* element,
                               ChoiceList* choices);
  // Creates every member still missing, with its empty default.
  virtual void CompleteSetup();
  // The part of CompleteSetup that reads no file: all but the SETUP tables and the SDATA map.
  void MakeWorkingMembers();

  // CoreContext: the host objects of the lower modules, one member each.
  ModuleHost* Host(HostKind kind) override;
  SgmlHost& AsSgmlHost();
  StyleHost& AsStyleHost();
  LayoutHost& AsLayoutHost();
  // Tests put a recording layout host in place of the context's; it answers the one it replaced.
  std::unique_ptr<LayoutHost> SetLayoutHost(std::unique_ptr<LayoutHost> host);
  uint8_t RunByte() override { return runByte_; }
  const char* EngineHome() override;
  BlockCache& GetBlockCache() override { return *blockCache_; }

  int32_t DocCacheCapacity() const { return docCacheCapacity_; }
  void SetDocCacheCapacity(int32_t capacity) { docCacheCapacity_ = capacity; }
  DocLoader* GetDocLoader() const { return docLoader_.get(); }
  GraphicCache* GetGraphicCache() const { return graphicCache_.get(); }
  NotationTable* GetNotationTable() const { return notationTable_.get(); }
  NullSdataMap* GetSdataMap() const { return sdataMap_.get(); }
  SetupFile* GetSetupFile() const { return setupFile_.get(); }
  ColorTable* GetColorTable() const { return colorTable_.get(); }
  NavHistory* GetNavHistory() const { return navHistory_.get(); }
  DocCache* GetDocCache() const { return docCache_.get(); }
  StyleSheetCache* GetStyleSheetCache() const { return styleSheetCache_.get(); }
  NavDefCache* GetNavDefCache() const { return navDefCache_.get(); }
  // The four default texts: hotspot name, untitled name, choice caption, attribute caption.
  const std::string& DefaultText(int which) const { return *defaultTexts_[which]; }
  bool HasDefaultText(int which) const { return defaultTexts_[which].has_value(); }
  // Metrics of built-in icon n: half its bitmap's height and width, and the part below the
  // baseline (an eighth of the half height).
  int32_t IconHalfHeight(int n) const { return iconHalfHeight_[n]; }
  int32_t IconHalfWidth(int n) const { return iconHalfWidth_[n]; }
  int32_t IconDescent(int n) const { return iconDescent_[n]; }
  // The chain of the catalogs the host pushed, none before the first push. The context holds
  // one use of it.
  ResolverChain* GetResolverChain() const { return resolverChain_.Get(); }

  // The neighbours' factories: what the context asks of views, displays, graphics and webs
  // beyond the members of one of their objects. Until a neighbour is built its factory is a
  // stand-in (see NewViewFactory and the others).
  ViewFactory& Views() { return *viewFactory_; }
  DisplayFactory& Displays() { return *displayFactory_; }
  virtual GraphicFactory& Graphics() { return *graphicFactory_; }
  WebFactory& Webs() { return *webFactory_; }
  // Tests put fakes in place of the factories; each answers the factory it replaced.
  std::unique_ptr<ViewFactory> SetViewFactory(std::unique_ptr<ViewFactory> factory);
  std::unique_ptr<DisplayFactory> SetDisplayFactory(std::unique_ptr<DisplayFactory> factory);
  std::unique_ptr<GraphicFactory> SetGraphicFactory(std::unique_ptr<GraphicFactory> factory);
  std::unique_ptr<WebFactory> SetWebFactory(std::unique_ptr<WebFactory> factory);

 protected:
  // The home, the caches and lists of documents, style sheets, graphics and webs, the settings
  // files, history, views and displays, the block cache, resolvers and colours.
  CountedRef<Atom> home_;
  std::unique_ptr<DocLoader> docLoader_;
  std::unique_ptr<WebList> webList_;
  std::unique_ptr<StyleSheetCache> styleSheetCache_;
  std::unique_ptr<NavDefCache> navDefCache_;
  std::unique_ptr<GraphicCache> graphicCache_;
  std::unique_ptr<NotationTable> notationTable_;
  std::unique_ptr<NullSdataMap> sdataMap_;
  std::unique_ptr<SetupFile> setupFile_;
  std::unique_ptr<NavHistory> navHistory_;
  std::unique_ptr<DocCache> docCache_;
  int32_t docCacheCapacity_ = 4;
  std::unique_ptr<ViewList> views_;
  std::unique_ptr<GraphicViewList> graphicViews_;
  std::unique_ptr<BlockCache> blockCache_;
  CountedRef<ResolverChain> resolverChain_;
  std::unique_ptr<ColorTable> colorTable_;
  std::unique_ptr<OpenDlgList> noteDlgs_;
  std::unique_ptr<OpenDlgList> linkDlgs_;
  // Wider than a byte: a host bitmap taller or wider than 510 pixels must not wrap them.
  std::array<int32_t, kBuiltinBitmapCount> iconHalfHeight_{};
  std::array<int32_t, kBuiltinBitmapCount> iconHalfWidth_{};
  std::array<int32_t, kBuiltinBitmapCount> iconDescent_{};
  int16_t navIconHalfWidth_ = 0;
  int16_t navIconHalfHeight_ = 0;
  uint8_t runByte_;
  std::array<std::optional<std::string>, 4> defaultTexts_;

 private:
  // Made with the context and kept to its end: documents that go while its members are
  // destroyed still tell the graphics.
  std::unique_ptr<ViewFactory> viewFactory_;
  std::unique_ptr<DisplayFactory> displayFactory_;
  std::unique_ptr<GraphicFactory> graphicFactory_;
  std::unique_ptr<WebFactory> webFactory_;
};

// The run byte: the milliseconds field of the time of day modulo 256, or 47 when that is 0.
uint8_t RunStamp(int milliseconds);
// RunStamp of the time now.
uint8_t RunStamp();

// The current context as an engine context, or none (no context, or a test stand-in).
EngineContext* CurrentEngineContext();

}  // namespace vm
