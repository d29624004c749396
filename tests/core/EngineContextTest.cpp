// Starting the engine: the home, the temporary folder and the resource files from the start
// arguments, the [ZEAPP] settings and the defaults; stopping it: the locked-objects warning and
// the release of everything start-up took.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "context/EngineContext.h"
#include "context/EventTable.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "context/VirtualFileEntry.h"
#include "sgml/parser/DocLoader.h"
#include "sgml/parser/SdataMap.h"
#include "sgml/resources/Catalog.h"
#include "sgml/resources/CatalogList.h"
#include "sgml/resources/EntityRc.h"
#include "sgml/resources/EntityRcList.h"
#include "sgml/resources/SetupFile.h"
#include "support/HandleTestAccess.h"
#include "support/TestEngine.h"
#include "sys/MessageBox.h"
#include "wnd/Window.h"

namespace vm {
namespace {

// Replaces every "<scratch>" with the scratch folder.
std::string At(const std::string& text, const std::string& scratch) {
  // Each pass searches from the start again, so the loop ends only if the scratch path does not
  // itself contain the marker. The 9 is the length of "<scratch>".
  std::string out = text;
  for (size_t at; (at = out.find("<scratch>")) != std::string::npos;) out.replace(at, 9, scratch);
  return out;
}

// Call it after the engine has stopped, since a running context holds uses of its own. What may
// remain is one use by the list for each loaded file, plus one use of a catalog for each ENTITYRC
// file that has it as its inner resolver. A catalog behind two such files must therefore show 1 +
// 2 = 3 uses.
void ExpectEverythingReleased() {
  std::string path;
  // Loaded ENTITYRC files stay listed when idle, each with a use of its inner resolver.
  std::map<EntityResolver*, int> innerUses;
  for (OwnerListItem* item = EntityRcs().First(); item; item = item->Next()) {
    auto* file = static_cast<EntityRc*>(item);
    EXPECT_EQ(file->UseCount(), 1u) << (file->GetPath(path) ? path : "(no path)");  // the list's
    // A file without a resolver counts under the null key, which matches no catalog below.
    ++innerUses[file->Inner()];
  }
  for (OwnerListItem* item = Catalogs().First(); item; item = item->Next()) {
    auto* catalog = static_cast<Catalog*>(item);
    // A catalog that no ENTITYRC file uses is not in the map yet; the lookup then adds it with 0,
    // leaving just the list's use.
    EXPECT_EQ(catalog->UseCount(), 1u + innerUses[catalog])
        << (catalog->GetPath(path) ? path : "(no path)");
  }
  EXPECT_EQ(NullSdataMap::Live(), 0);
}

// The files the context's CATALOG, ENTITYRC, SETUP and SDATA map objects were read from, sorted.
std::vector<std::string> FilesRead(HostContext& host) {
  std::vector<std::string> lines;
  // A null pointer or a map of another type adds no line, so a context without a loaded SDATA map
  // shows up as a missing line in the comparison.
  if (auto* map = dynamic_cast<SdataMap*>(host.GetSdataMap()))
    lines.push_back("SDATA " + map->MapPath() + " " + map->CompiledPath());
  std::string path;
  // The one path string is reused for each kind of file; a line is added only when GetPath reports
  // success, so an old path can't slip into the next line.
  if (host.GetCatalog() && host.GetCatalog()->GetPath(path)) lines.push_back("CATALOG " + path);
  if (EntityRc* file = host.GetEntityRc(); file && file->GetPath(path)) {
    lines.push_back("ENTITYRC " + path +
                    (file->Inner() ? " with resolver" : " without resolver"));
  }
  if (host.GetSetupFile() && host.GetSetupFile()->GetPath()) {
    lines.push_back(std::string("SETUP ") + host.GetSetupFile()->GetPath());
  }
  // Sorting takes the load order out of the result, so the caller has to sort its expected lines
  // as well.
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Each row writes its INI text, starts an engine with its arguments, then compares the home, the
// temporary folder and the files read. The rows show the precedence: an argument beats a [ZEAPP]
// setting, and a setting beats the default below the home.
TEST(EngineStart, PathsFromArgumentsSettingsAndDefaults) {
  const char* kDefaultEntityRc = "ENTITYRC <scratch>/prog/entityrc/entityrc with resolver";
  const char* kDefaultSetup = "SETUP <scratch>/prog/setup";
  // Each library reads the map of its code page, in a folder of its own below the home.
  const char* kDefaultSdata = "SDATA <scratch>/prog/sdata/sdata.map <scratch>/prog/sdata/sdata.mpc";
  struct Case {
    // The texts hold "<scratch>" as a marker because the real folder is known only once the row's
    // engine exists. A new row has to list the files the context ends up with, defaults included,
    // since the whole list is compared.
    const char* what;
    std::string ini;
    test::StartArgs args;
    std::string home;
    std::string temp;  // empty: a private folder under $TMPDIR
    std::vector<std::string> trace;
  } cases[] = {
      {"no [ZEAPP]: everything below the host's folder",
       "",
       {},
       "<scratch>/prog/",
       "<scratch>/prog/tmp",
       {"CATALOG <scratch>/prog/catalog/catalog", kDefaultEntityRc, kDefaultSetup, kDefaultSdata}},
      {"MAINHOME gets a final separator",
       "[ZEAPP]\nMAINHOME=<scratch>/data\n",
       {},
       "<scratch>/data/",
       "",
       {"CATALOG <scratch>/data/catalog/catalog",
        "ENTITYRC <scratch>/data/entityrc/entityrc with resolver", "SETUP <scratch>/data/setup",
        "SDATA <scratch>/data/sdata/sdata.map <scratch>/data/sdata/sdata.mpc"}},
      {"an empty MAINHOME is the host's folder",
       "[ZEAPP]\nMAINHOME=\n",
       {},
       "<scratch>/prog/",
       "<scratch>/prog/tmp",
       {"CATALOG <scratch>/prog/catalog/catalog", kDefaultEntityRc, kDefaultSetup, kDefaultSdata}},
      {"a relative argument is below the home",
       "[ZEAPP]\nMAINHOME=<scratch>/e/\n",
       {.catalogFile = "cat/main"},
       "<scratch>/e/",
       "",
       {"CATALOG <scratch>/e/cat/main", "ENTITYRC <scratch>/e/entityrc/entityrc with resolver",
        "SETUP <scratch>/e/setup", "SDATA <scratch>/e/sdata/sdata.map <scratch>/e/sdata/sdata.mpc"}},
      {"a parent step folds with the home",
       "[ZEAPP]\nMAINHOME=<scratch>/e/\n",
       {.catalogFile = "../x"},
       "<scratch>/e/",
       "",
       {"CATALOG <scratch>/x", "ENTITYRC <scratch>/e/entityrc/entityrc with resolver",
        "SETUP <scratch>/e/setup", "SDATA <scratch>/e/sdata/sdata.map <scratch>/e/sdata/sdata.mpc"}},
      {"an absolute argument is unchanged",
       "",
       {.catalogFile = "/abs/cat"},
       "<scratch>/prog/",
       "<scratch>/prog/tmp",
       {"CATALOG /abs/cat", kDefaultEntityRc, kDefaultSetup, kDefaultSdata}},
      {"a relative setting is below the home",
       "[ZEAPP]\nCATALOG=rel/cat\n",
       {},
       "<scratch>/prog/",
       "<scratch>/prog/tmp",
       {"CATALOG <scratch>/prog/rel/cat", kDefaultEntityRc, kDefaultSetup, kDefaultSdata}},
      {"an argument beats the setting",
       "[ZEAPP]\nCATALOG=rel/cat\n",
       {.catalogFile = "/abs/arg"},
       "<scratch>/prog/",
       "<scratch>/prog/tmp",
       {"CATALOG /abs/arg", kDefaultEntityRc, kDefaultSetup, kDefaultSdata}},
      {"an ENTITYRC argument loads first, without a resolver",
       "",
       {.entityRcFile = "rc/ents"},
       "<scratch>/prog/",
       "<scratch>/prog/tmp",
       {"ENTITYRC <scratch>/prog/rc/ents without resolver",
        "CATALOG <scratch>/prog/catalog/catalog", kDefaultSetup, kDefaultSdata}},
      {"the SDATA argument always gets a separator",
       "",
       {.sdataHome = "<scratch>/s/"},
       "<scratch>/prog/",
       "<scratch>/prog/tmp",
       {"SDATA <scratch>/s//sdata.map <scratch>/s//sdata.mpc",
        "CATALOG <scratch>/prog/catalog/catalog", kDefaultEntityRc, kDefaultSetup}},
      {"SDATAHOME gets one only when missing",
       "[ZEAPP]\nSDATAHOME=<scratch>/s\n",
       {},
       "<scratch>/prog/",
       "<scratch>/prog/tmp",
       {"CATALOG <scratch>/prog/catalog/catalog", kDefaultEntityRc, kDefaultSetup,
        "SDATA <scratch>/s/sdata.map <scratch>/s/sdata.mpc"}},
      {"a missing TEMPHOME gets a private folder",
       "[ZEAPP]\nTEMPHOME=<scratch>/missing\n",
       {},
       "<scratch>/prog/",
       "",
       {"CATALOG <scratch>/prog/catalog/catalog", kDefaultEntityRc, kDefaultSetup, kDefaultSdata}},
      {"arguments load before the settings",
       "",
       {.setupFile = "conf/setup"},
       "<scratch>/prog/",
       "<scratch>/prog/tmp",
       {"SETUP <scratch>/prog/conf/setup", "CATALOG <scratch>/prog/catalog/catalog",
        kDefaultEntityRc, kDefaultSdata}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh engine for each row, so the settings and scratch files of one row don't reach the
    // next.
    test::TestEngine engine;
    const std::string scratch = engine.Scratch().Path();
    // Has to come before Start, which reads the settings.
    engine.WriteIni(At(c.ini, scratch));
    // The start arguments hold plain pointers, so this string owns the expanded text and must
    // outlive the call to Start. The other arguments in the rows contain no marker and are passed
    // as they are.
    std::string sdataArg = c.args.sdataHome ? At(c.args.sdataHome, scratch) : "";
    test::StartArgs args = c.args;
    if (c.args.sdataHome) args.sdataHome = sdataArg.c_str();
    // Stops the test on failure, because the lines below use the context without a null check.
    ASSERT_NE(engine.Start(args), 0);
    HostContext* host = engine.Context();
    EXPECT_EQ(host->EngineHome(), At(c.home, scratch));
    // A copy, because the path is needed again after Stop, when the context is gone.
    std::string temp = host->GetTempHome();
    if (!c.temp.empty()) {
      EXPECT_EQ(temp, At(c.temp, scratch));
    } else {
      // With position 0, rfind matches only at the very start, so this is a prefix test. The rest
      // of the folder's name differs between runs and is left open.
      EXPECT_EQ(temp.rfind(scratch + "/tmpdir/vellumat-", 0), 0u) << temp;
      struct stat info {};
      ASSERT_EQ(stat(temp.c_str(), &info), 0);
      // The mask drops the file type bits from the mode. What remains must be 0700, access for the
      // owner alone.
      EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    std::vector<std::string> expected;
    for (const std::string& line : c.trace) expected.push_back(At(line, scratch));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesRead(*host), expected);
    // Ends the context first, so that the uses counted next are those that outlive it. The host
    // pointer must not be used from here on.
    engine.Stop();
    ExpectEverythingReleased();
    // Only a private folder has to vanish with the engine; nothing is checked about a configured
    // one.
    if (c.temp.empty()) {
      EXPECT_FALSE(std::filesystem::exists(temp)) << "the private folder goes";
    }
  }
}

// Starts without arguments and pins what a new context holds before the host changes anything.
TEST(EngineStart, ConstructionDefaults) {
  test::TestEngine engine;
  engine.Start();
  HostContext* host = engine.Context();
  EXPECT_EQ(host->Title(), "Vellumat Application");
  EXPECT_EQ(host->OwnerWindow(), 0);
  EXPECT_EQ(host->DocCacheCapacity(), 4);
  // The answer is 0 although the capacity was 4, so the call does not hand back the previous size.
  EXPECT_EQ(VmSetDocCacheSize(0), 0);
  EXPECT_EQ(host->DocCacheCapacity(), 0);
  EXPECT_FALSE(host->HostStrings());
  EXPECT_EQ(host->Handles().Count(), 0);
  EXPECT_EQ(host->DefaultText(0), "HOTSPOT");
  EXPECT_EQ(host->DefaultText(3), "Attributes for <%s>");
  EXPECT_NE(host->GetDocLoader(), nullptr);
  // Documents resolve their entities through the same catalog object that the context holds.
  EXPECT_EQ(host->GetDocLoader()->Resolver(), host->GetCatalog());
  for (int i = 0; i < kContextCursorCount; ++i)
    EXPECT_NE(host->GetCursorSlot(i), nullptr) << kContextCursorNames[i];
  // The virtual-file tables own their records until the context goes.
  host->MemTexts().Insert(std::make_unique<MemTextEntry>("VM-TEXT:\\DOC1.RAM", "<doc></doc>"));
  host->ProcTexts().Insert(std::make_unique<ProcTextEntry>("VM-PROC:\\A", nullptr, 7));
  // The length counts characters after escaping: "VM-TEXT:" is 8, the single backslash 1 and
  // "DOC1.RAM" 8, together 17.
  auto* found = static_cast<MemTextEntry*>(host->MemTexts().Find("VM-TEXT:\\DOC1.RAM", 17));
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found->Text(), "<doc></doc>");
}

TEST(EngineStart, RunStampFromTheMilliseconds) {
  // The stamp is the low byte of the milliseconds, with 47 in place of 0: 300 - 256 = 44 and 999 -
  // 768 = 231, while 0 and 256 both have a zero low byte and give 47.
  const std::pair<int, int> cases[] = {{0, 47}, {256, 47}, {300, 44}, {999, 231}, {1, 1}};
  for (auto [milliseconds, stamp] : cases) EXPECT_EQ(RunStamp(milliseconds), stamp) << milliseconds;
}

// Records, at the registry's destruction, how many boxes had been shown by then.
int boxesWhenRegistryWent = -1;
// Runs as the registry's log hook. Storing the number of boxes lets the test tell whether the
// warning came before or after the registry went.
void NoteRegistryDestruction(HandleRegistry&) {
  boxesWhenRegistryWent = static_cast<int>(sys::HeadlessBoxes().Boxes().size());
}

// With a handle still locked at the stop, the host is asked first. Answer 1 suppresses the warning
// box and answer 0 lets it show, while the log is written in both cases. The last block covers a
// stop with nothing locked.
TEST(EngineStop, LockedObjectsWarning) {
  // The hook is shared by the whole process, so it has to be set back to null at the end;
  // otherwise registries in later tests would call it too.
  HandleRegistry::ResourceLogHook() = NoteRegistryDestruction;
  int object = 0;
  for (VmWord answer : {VmWord{1}, VmWord{0}}) {
    SCOPED_TRACE(answer);
    test::TestEngine engine;
    engine.Start();
    engine.Listen(VM_EV_LOCKED_OBJECTS, answer);
    // Never unlocked, so the stop finds one locked object. The object itself is just an address to
    // register.
    HandleRegistryTestAccess::RegisterPlain(engine.Context()->Handles(), &object, HandleKind::kAnchor);
    // Set to -1, which no box count can equal, so a value left by the previous pass isn't mistaken
    // for a call in this one.
    boxesWhenRegistryWent = -1;
    engine.Stop();
    ASSERT_EQ(engine.EventsOf(VM_EV_LOCKED_OBJECTS).size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(engine.Prog() + "vmres.log")) << "written either way";
    const auto& boxes = sys::HeadlessBoxes().Boxes();
    if (answer) {
      EXPECT_TRUE(boxes.empty());
      // 0 rather than -1 proves that the hook did run, with no box shown before it.
      EXPECT_EQ(boxesWhenRegistryWent, 0);
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, "There are locked objects");
      EXPECT_EQ(boxes[0].caption, "Warning");
      EXPECT_EQ(boxes[0].owner, 0);
      EXPECT_EQ(boxes[0].style, sys::kMbOk);
      EXPECT_EQ(boxesWhenRegistryWent, 1) << "the registry goes after the box";
    }
  }
  {
    test::TestEngine engine;
    engine.Start();
    engine.Listen(VM_EV_LOCKED_OBJECTS, 0);
    boxesWhenRegistryWent = -1;
    engine.Stop();
    EXPECT_TRUE(engine.Events().empty()) << "no locked handle, no VM_EV_LOCKED_OBJECTS";
    EXPECT_FALSE(std::filesystem::exists(engine.Prog() + "vmres.log"));
    EXPECT_TRUE(sys::HeadlessBoxes().Boxes().empty());
    // Still -1: with nothing locked the hook isn't called at all.
    EXPECT_EQ(boxesWhenRegistryWent, -1);
  }
  HandleRegistry::ResourceLogHook() = nullptr;
}

// A stop drops the registrations, so the host has to register again after a new start.
TEST(EngineStop, ClearsTheContextAndTheRegistrations) {
  test::TestEngine engine;
  engine.Start();
  engine.Listen(VM_EV_VIEW_CHANGED);
  engine.Stop();
  EXPECT_EQ(CurrentContext(), nullptr);
  // Dispatching with no context at all must be harmless and reach no procedure.
  HostEventDispatch(0, VM_EV_VIEW_CHANGED, 0, 0);
  engine.Start();
  // The second dispatch shows that the new context has not revived the old registration.
  HostEventDispatch(0, VM_EV_VIEW_CHANGED, 0, 0);
  EXPECT_TRUE(engine.Events().empty()) << "registrations made before stop get no events after it";
}

// Destroying the engine's window objects must also remove procedures registered for those windows.
// The answer changes from 1 to 0, where 0 means that no procedure answered.
TEST(EngineStop, DestroyedWindowsTakeTheirRegistrationsAlong) {
  test::TestEngine engine;
  engine.Start();
  const VmWord window = wnd::CreateWindow(0, 0);
  engine.Listen(VM_EV_VIEW_CHANGED, 1, window);
  engine.Context()->Windows().FindOrCreate(window, 0, 0);
  EXPECT_EQ(HostEventDispatch(window, VM_EV_VIEW_CHANGED, 0, 0), 1);
  engine.Context()->Windows().DestroyAll();
  EXPECT_EQ(HostEventDispatch(window, VM_EV_VIEW_CHANGED, 0, 0), 0);
  // DestroyAll ended the engine's side; the window made by this test is its own to destroy.
  wnd::DestroyWindow(window);
}

// Follows two objects through registration, repeated registration, unlocking and removal. The
// steps build on each other, since the handle numbers depend on how many were given out before.
TEST(HandleRegistry, NumbersLocksAndKinds) {
  test::TestEngine engine;
  engine.Start();
  engine.Listen(VM_EV_MESSAGE, 1);
  HandleRegistry& handles = engine.Context()->Handles();
  int doc = 0, tag = 0;
  EXPECT_EQ(HandleRegistryTestAccess::RegisterPlain(handles, &doc, HandleKind::kDoc), 2u) << "the first handle is 2";
  // Registering a known object again gives the same handle and adds a lock, so each registration
  // needs an unlock of its own.
  EXPECT_EQ(HandleRegistryTestAccess::RegisterPlain(handles, &doc, HandleKind::kDoc), 2u);
  EXPECT_EQ(handles.Lookup(2)->Locks(), 2);
  EXPECT_EQ(HandleRegistryTestAccess::RegisterPlain(handles, &tag, HandleKind::kTag), 3u);
  EXPECT_TRUE(engine.Events().empty());
  // A different kind for a known object is reported to the host, yet the lock is still taken and
  // the entry stays kDoc. Locks therefore goes from 2 to 3.
  EXPECT_EQ(HandleRegistryTestAccess::RegisterPlain(handles, &doc, HandleKind::kSsh), 2u) << "another kind keeps its handle";
  ASSERT_EQ(engine.Events().size(), 1u);
  EXPECT_EQ(engine.Events()[0].a, 0);
  EXPECT_EQ(engine.Events()[0].words[0], 16);
  EXPECT_EQ(handles.Lookup(2)->Locks(), 3);
  EXPECT_EQ(handles.Lookup(2)->Kind(), HandleKind::kDoc);
  EXPECT_EQ(handles.FindByObject(&tag)->Number(), 3u);
  EXPECT_EQ(handles.Count(), 2);

  // 0xFFFF marks a handle that isn't registered, whether it was never given out, like 99, or has
  // already ended, like 2 further down.
  EXPECT_EQ(handles.Unlock(0), 0xFFFF);
  EXPECT_EQ(handles.Unlock(99), 0xFFFF);
  // The answer is the number of locks left. Three registrations take three unlocks: 2, 1, then 0,
  // which also ends the entry.
  EXPECT_EQ(handles.Unlock(2), 2);
  EXPECT_EQ(handles.Unlock(2), 1);
  EXPECT_EQ(handles.Unlock(2), 0);
  EXPECT_EQ(handles.Lookup(2), nullptr);
  EXPECT_EQ(handles.Unlock(2), 0xFFFF);
  // 2 and 3 were given out before, so the next number is 4 even though 2 is free again. An old
  // handle thus can't come to mean a new entry.
  EXPECT_EQ(HandleRegistryTestAccess::RegisterPlain(handles, &doc, HandleKind::kDoc), 4u) << "numbers are never reused";

  HandleEntry* entry = handles.Lookup(3);
  // Remove takes the entry out of the registry whatever its lock count, but leaves the object to
  // the caller, who has to delete it.
  handles.Remove(entry);
  delete entry;
  EXPECT_EQ(handles.Count(), 1);
  // First starts a walk and Next goes on from there; with one entry left, Next answers null at
  // once.
  EXPECT_EQ(handles.First()->Number(), 4u);
  EXPECT_EQ(handles.Next(), nullptr);
  // Drops the last lock, so the engine stops without a locked object.
  EXPECT_EQ(handles.Unlock(4), 0);
}

// The full count equals the value that Unlock uses for an unknown handle, yet the two can't be
// confused: an unlock that succeeds leaves at most 65534.
TEST(HandleRegistry, TheLockCountHoldsAtMost65535) {
  test::TestEngine engine;
  engine.Start();
  HandleRegistry& handles = engine.Context()->Handles();
  int doc = 0;
  uint32_t handle = HandleRegistryTestAccess::RegisterPlain(handles, &doc, HandleKind::kDoc);
  // The registration above took the first lock and this loop takes 65534 more, which fills the
  // count at 65535.
  for (int i = 1; i < 65535; ++i) ASSERT_EQ(HandleRegistryTestAccess::RegisterPlain(handles, &doc, HandleKind::kDoc), handle);
  // 0 is never a valid handle, so it can report the refusal. The caller owes no unlock for it.
  EXPECT_EQ(HandleRegistryTestAccess::RegisterPlain(handles, &doc, HandleKind::kDoc), 0u) << "a full count takes no lock";
  EXPECT_EQ(handles.Lookup(handle)->Locks(), 65535) << "no wrap to 0";
  EXPECT_EQ(handles.Unlock(handle), 65534);
  // Counts down from 65533 to 1. With the unlock before the loop and the one after it, that makes
  // 65535 in all, one for each lock taken.
  for (int i = 65533; i >= 1; --i) ASSERT_EQ(handles.Unlock(handle), i);
  EXPECT_EQ(handles.Unlock(handle), 0) << "the 65535th unlock ends the entry";
  EXPECT_EQ(handles.Lookup(handle), nullptr);
  EXPECT_EQ(handles.Unlock(handle), 0xFFFF);
}

// The index by object follows every way an entry goes: an object registered again after its
// entry went gets a new handle, never the number of the entry that went.
TEST(HandleRegistry, FindByObjectFollowsEntriesThatGo) {
  test::TestEngine engine;
  engine.Start();
  HandleRegistry& handles = engine.Context()->Handles();
  int objects[3] = {};
  uint32_t a = HandleRegistryTestAccess::RegisterPlain(handles, &objects[0], HandleKind::kDoc);
  uint32_t b = HandleRegistryTestAccess::RegisterPlain(handles, &objects[1], HandleKind::kWeb);
  uint32_t c = HandleRegistryTestAccess::RegisterPlain(handles, &objects[2], HandleKind::kAnchor);
  EXPECT_EQ(handles.FindByObject(&objects[1])->Number(), b);
  // The first way for an entry to go: its last unlock.
  EXPECT_EQ(handles.Unlock(b), 0);
  EXPECT_EQ(handles.FindByObject(&objects[1]), nullptr);
  HandleEntry* entry = handles.FindByObject(&objects[2]);
  ASSERT_NE(entry, nullptr);
  // The second way: Remove, with the delete left to the caller. The index by object has to forget
  // the entry here too, or it would keep a pointer to freed memory.
  handles.Remove(entry);
  delete entry;
  EXPECT_EQ(handles.FindByObject(&objects[2]), nullptr);
  // The entry that stayed is still found, so removing its neighbours did not disturb the index.
  EXPECT_EQ(handles.FindByObject(&objects[0])->Number(), a);
  uint32_t again = HandleRegistryTestAccess::RegisterPlain(handles, &objects[2], HandleKind::kAnchor);
  EXPECT_NE(again, c);
  EXPECT_EQ(handles.FindByObject(&objects[2])->Number(), again);
  // The lock count starts afresh at 1 and takes nothing over from the removed entry.
  EXPECT_EQ(handles.Lookup(again)->Locks(), 1);
  // Both remaining locks are released, so the stop finds nothing locked.
  EXPECT_EQ(handles.Unlock(a), 0);
  EXPECT_EQ(handles.Unlock(again), 0);
}

}  // namespace
}  // namespace vm
