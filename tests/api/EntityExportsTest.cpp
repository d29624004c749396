// The entity and notation family through its exports: the entities of a document and of a DTD
// snapshot read by name, data attributes through entities and notations, the host's own
// declarations, and how long each kind of handle keeps what it stands for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ManualFixture.h"
#include "api/Vellumat.h"

namespace vm {
namespace {

// Reads entities, notations and their data attributes through the exports, from a loaded document,
// from a DTD snapshot of the same file and from declarations the host makes itself. A lookup or
// declaration answers a handle, further exports read the properties behind it, and VmUnlockHandle
// gives it back. Null texts are turned into "(null)" so that they can stand in a table of expected
// strings and be compared like the others. The last test follows the handles' lifetimes and ends
// with a handle count of zero.
std::string TextOr(const char* text, const char* none = "(null)") { return text ? text : none; }

// Both loads read parts.sgm, so the document and the snapshot hold the same declarations and can
// be held against one table.
class EntityExports : public test::ManualFixture {
 protected:
  VmWord LoadParts() { return VmLoadDoc((Home() + "parts.sgm").c_str(), nullptr, 0, nullptr, 0); }
  VmWord LoadPartsDtd() {
    return VmLoadDtd((Home() + "parts.sgm").c_str(), nullptr, 1, nullptr, 0);
  }
  // The notation comes with a handle of its own, which is released here; the name is copied into a
  // string first, so it does not depend on that handle. An entity without a notation gives handle
  // 0, which reads as "(null)" and needs no unlocking.
  std::string NotationName(VmWord hent) {
    VmWord hnot = VmGetEntNotation(hent);
    std::string name = TextOr(VmGetNotationName(hnot));
    if (hnot) VmUnlockHandle(hnot);
    return name;
  }
};

struct EntityRow {
  const char* name;
  // In the table, types 1 to 8 carry text and no identifier, while 9 to 13 carry a public or
  // system identifier and no text. Types 11 to 13 name a notation as well.
  VmWord type;
  const char* text;
  const char* notation;
  const char* publicId;
  const char* systemId;
};

// Every kind of entity, and an undeclared name that "#DEFAULT" answers for.
const EntityRow kEntities[] = {
    {"text", 1, "front brakes", "(null)", "(null)", "(null)"},
    {"pi", 2, "<?page-break>", "(null)", "(null)", "(null)"},
    {"st", 3, "<PART>", "(null)", "(null)", "(null)"},
    {"et", 4, "</PART>", "(null)", "(null)", "(null)"},
    {"ms", 5, "<![IGNORE[ x]]>", "(null)", "(null)", "(null)"},
    {"md", 6, "<!-- note -->", "(null)", "(null)", "(null)"},
    {"sdata", 7, "[mdash]", "(null)", "(null)", "(null)"},
    {"cdata", 8, "<raw>", "(null)", "(null)", "(null)"},
    {"chapter", 9, "(null)", "(null)", "(null)", "chapter.sgm"},
    {"sample", 9, "(null)", "(null)", "-//TEST//DOC SAMPLE//EN", "(null)"},
    {"sub", 10, "(null)", "(null)", "(null)", "plain.sgm"},
    {"xcdata", 11, "(null)", "CGM", "(null)", "raw.txt"},
    {"xsdata", 12, "(null)", "CGM", "(null)", "chars.txt"},
    {"brake", 13, "(null)", "GIF", "(null)", "brake.gif"},
    {"missing", 1, "undeclared", "(null)", "(null)", "(null)"},
};

TEST_F(EntityExports, DocumentAndSnapshotAnswerEveryKind) {
  VmWord doc = LoadParts();
  VmWord dtd = LoadPartsDtd();
  ASSERT_NE(doc, 0);
  ASSERT_NE(dtd, 0);
  struct Finder {
    const char* what;
    VmWord owner;
    // Both lookups share one signature, so a single loop can run the same rows through either.
    VmWord (*find)(VmWord, const char*);
  } finders[] = {{"document", doc, VmFindDocEnt}, {"snapshot", dtd, VmFindDtdEnt}};
  for (const Finder& finder : finders) {
    for (const EntityRow& row : kEntities) {
      SCOPED_TRACE(std::string(finder.what) + " " + row.name);
      VmWord hent = finder.find(finder.owner, row.name);
      ASSERT_NE(hent, 0);
      EXPECT_EQ(VmGetHandleKind(hent), VM_KIND_HENT);
      // For "missing" this is the name asked for, not "#DEFAULT", although the text comes from the
      // default entity.
      EXPECT_STREQ(VmGetEntName(hent), row.name);
      EXPECT_EQ(VmGetEntType(hent), row.type);
      EXPECT_EQ(TextOr(VmGetEntText(hent)), row.text);
      EXPECT_EQ(NotationName(hent), row.notation);
      EXPECT_EQ(TextOr(VmGetPublicId(hent)), row.publicId);
      EXPECT_EQ(TextOr(VmGetSystemId(hent)), row.systemId);
      EXPECT_EQ(VmUnlockHandle(hent), 0);
    }
  }
  VmWord pe = VmFindDtdParamEnt(dtd, "pe");
  EXPECT_STREQ(VmGetEntText(pe), "parameter text");
  EXPECT_EQ(VmGetEntType(pe), 1);
  VmUnlockHandle(pe);
  // No parameter "#DEFAULT": an unknown parameter entity is none; so are bad handles and names.
  EXPECT_EQ(VmFindDtdParamEnt(dtd, "text"), 0);
  // Each lookup accepts only its own kind of owner: a live snapshot handle is no document, and a
  // document handle is no snapshot.
  EXPECT_EQ(VmFindDocEnt(dtd, "text"), 0);
  EXPECT_EQ(VmFindDtdEnt(doc, "text"), 0);
  EXPECT_EQ(VmFindDocEnt(doc, nullptr), 0);
  EXPECT_EQ(VmGetEntType(doc), 0);
  EXPECT_EQ(VmGetEntName(0), nullptr);
}

// Definitions over the notation's lists, defaults in their three forms, values falling back.
TEST_F(EntityExports, DataAttributesThroughTheEntityAndTheNotation) {
  VmWord dtd = LoadPartsDtd();
  VmWord brake = VmFindDtdEnt(dtd, "brake");
  VmWord gif = VmFindDtdNotation(dtd, "GIF");
  ASSERT_NE(brake, 0);
  ASSERT_NE(gif, 0);
  EXPECT_EQ(VmFindDtdNotation(dtd, "PNG"), 0);
  EXPECT_STREQ(VmGetNotationName(gif), "GIF");
  EXPECT_STREQ(VmGetPublicId(gif), "-//TEST//NOTATION GRAPHICS INTERCHANGE//EN");

  // The definitions belong to the notation, so asking through the entity "brake" must give the
  // same answers as asking GIF directly. The four function pointers let one set of checks serve
  // both.
  struct Reader {
    const char* what;
    VmWord handle;
    VmWord (*count)(VmWord);
    const char* (*name)(VmWord, VmWord);
    VmWord (*type)(VmWord, const char*);
    const char* (*fallback)(VmWord, const char*);
  } readers[] = {
      {"entity", brake, VmGetEntAttrCount, VmGetEntAttrName, VmGetEntAttrType,
       VmGetEntAttrDefault},
      {"notation", gif, VmGetNotationAttrCount, VmGetNotationAttrName, VmGetNotationAttrType,
       VmGetNotationAttrDefault},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.count(r.handle), 4);
    EXPECT_STREQ(r.name(r.handle, 0), "WIDTH");
    EXPECT_STREQ(r.name(r.handle, 3), "UNITS");
    // Four definitions make 0 to 3 the valid indexes; 4 and -1 fall just outside and answer null.
    EXPECT_EQ(r.name(r.handle, 4), nullptr);
    EXPECT_EQ(r.name(r.handle, -1), nullptr);
    // Names match in any letter case: "width" finds WIDTH.
    EXPECT_EQ(r.type(r.handle, "width"), VM_ATTR_NUMBER);
    EXPECT_EQ(r.type(r.handle, "MODE"), VM_ATTR_NAME_GROUP);
    EXPECT_EQ(r.type(r.handle, "UNITS"), VM_ATTR_CDATA);
    // An unknown name answers type 0, which tells it apart from the declared types.
    EXPECT_EQ(r.type(r.handle, "DEPTH"), 0);
    // A default that supplies no value is answered as its keyword, a real one as its text, as with
    // 48 for HEIGHT.
    EXPECT_STREQ(r.fallback(r.handle, "WIDTH"), "IMPLIED");
    EXPECT_STREQ(r.fallback(r.handle, "HEIGHT"), "48");
    EXPECT_STREQ(r.fallback(r.handle, "UNITS"), "REQUIRED");
    EXPECT_EQ(r.fallback(r.handle, "DEPTH"), nullptr);
  }
  // WIDTH and UNITS are set on the entity itself; HEIGHT is not and falls back to the notation.
  EXPECT_STREQ(VmGetEntAttrValue(brake, "width"), "120");
  EXPECT_STREQ(VmGetEntAttrValue(brake, "UNITS"), "mm");
  EXPECT_STREQ(VmGetEntAttrValue(brake, "HEIGHT"), "48") << "the notation's default";
  // Only the whole name matches: WIDTH2 does not find WIDTH.
  EXPECT_EQ(VmGetEntAttrValue(brake, "WIDTH2"), nullptr);
  // An entity without a notation has no data attributes.
  VmWord text = VmFindDtdEnt(dtd, "text");
  EXPECT_EQ(VmGetEntAttrCount(text), 0);
  EXPECT_EQ(VmGetEntAttrName(text, 0), nullptr);
  EXPECT_EQ(VmGetEntAttrValue(text, "WIDTH"), nullptr);
  // A default that is no value: a keyword the API has no text for reads "#ERROR".
  const char* names[] = {"FIX", nullptr};
  const VmWord codes[] = {VM_ATTR_CDATA};
  const char* empty = "";
  // An entry in the default array is either a VM_DEFAULT_ code or the address of a string, so a
  // text has to be passed as a word.
  const VmWord defaults[] = {reinterpret_cast<VmWord>(empty)};
  VmWord declared = VmDeclareNotation("BLANK", nullptr, nullptr, names, codes, defaults);
  EXPECT_STREQ(VmGetNotationAttrDefault(declared, "FIX"), "#ERROR");
}

TEST_F(EntityExports, DeclaredNotationsTakeTheHostsDefinitions) {
  // 150 names, the first 100 kept; a long name cut to 99 characters.
  std::vector<std::string> names;
  for (int i = 0; i < 150; ++i) names.push_back("A" + std::to_string(i));
  names[1] = std::string(120, 'L');
  // The pointers are taken only once the names are final; replacing or adding a name afterwards
  // could leave them dangling.
  std::vector<const char*> nameArray;
  for (const std::string& name : names) nameArray.push_back(name.c_str());
  nameArray.push_back(nullptr);
  std::vector<VmWord> codes(150, VM_ATTR_CDATA), defaults(150, VM_DEFAULT_IMPLIED);
  // Code n goes to the name at index n + 1, so code 1 belongs to A2 and code 16 to A17. Index 1 is
  // left to the long name.
  for (VmWord code = 1; code <= 16; ++code) codes[code + 1] = code;
  codes[18] = 17;  // no such code: the declared value a new definition has
  const char* given = "given";
  // Indexes 20 to 23 lie beyond those used for the codes, so each default is tested on an
  // attribute with a plain CDATA type.
  defaults[20] = VM_DEFAULT_REQUIRED;
  defaults[21] = VM_DEFAULT_CONREF;
  defaults[22] = VM_DEFAULT_CURRENT;
  defaults[23] = reinterpret_cast<VmWord>(given);
  // The public identifier is normalised: outer spaces go, the double space becomes one and letters
  // are raised to upper case. The name and the system identifier come back as given.
  VmWord hnot = VmDeclareNotation("TIFF", "  -//Test//NOTATION  tiff//EN ", "tiffview",
                                  nameArray.data(), codes.data(), defaults.data());
  ASSERT_NE(hnot, 0);
  EXPECT_EQ(VmGetHandleKind(hnot), VM_KIND_HNOT);
  EXPECT_STREQ(VmGetNotationName(hnot), "TIFF");
  EXPECT_STREQ(VmGetPublicId(hnot), "-//TEST//NOTATION TIFF//EN");
  EXPECT_STREQ(VmGetSystemId(hnot), "tiffview");
  EXPECT_EQ(VmGetNotationAttrCount(hnot), 100);
  // The last definition kept; A100 to A149 were dropped without failing the call.
  EXPECT_STREQ(VmGetNotationAttrName(hnot, 99), "A99");
  EXPECT_EQ(std::string(VmGetNotationAttrName(hnot, 1)), std::string(99, 'L'));
  for (VmWord code = 1; code <= 16; ++code) {
    EXPECT_EQ(VmGetNotationAttrType(hnot, names[code + 1].c_str()), code) << code;
  }
  // A18 was given 17, which is no code, and reads back as a name group.
  EXPECT_EQ(VmGetNotationAttrType(hnot, "A18"), VM_ATTR_NAME_GROUP);
  EXPECT_STREQ(VmGetNotationAttrDefault(hnot, "A0"), "IMPLIED");
  EXPECT_STREQ(VmGetNotationAttrDefault(hnot, "A20"), "REQUIRED");
  EXPECT_STREQ(VmGetNotationAttrDefault(hnot, "A21"), "CONREF");
  EXPECT_STREQ(VmGetNotationAttrDefault(hnot, "A22"), "CURRENT");
  EXPECT_STREQ(VmGetNotationAttrDefault(hnot, "A23"), "given");

  // No code array: CDATA; no default array: IMPLIED; a repeated name once.
  const char* plain[] = {"X", "Y", "X", nullptr};
  VmWord bare = VmDeclareNotation("BARE", nullptr, nullptr, plain, nullptr, nullptr);
  // The second X adds nothing, so three names make two definitions.
  EXPECT_EQ(VmGetNotationAttrCount(bare), 2);
  EXPECT_EQ(VmGetNotationAttrType(bare, "Y"), VM_ATTR_CDATA);
  EXPECT_STREQ(VmGetNotationAttrDefault(bare, "Y"), "IMPLIED");
  EXPECT_EQ(VmGetPublicId(bare), nullptr);
  EXPECT_EQ(VmDeclareNotation(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(EntityExports, DeclaredEntitiesAreNdataWithTheirValuesOrNothing) {
  const char* attrs[] = {"WIDTH", "UNITS", nullptr};
  const VmWord codes[] = {VM_ATTR_NUMBER, VM_ATTR_CDATA};
  const VmWord defaults[] = {VM_DEFAULT_IMPLIED, reinterpret_cast<VmWord>("pt")};
  VmWord png = VmDeclareNotation("PNG", nullptr, "pngview", attrs, codes, defaults);
  ASSERT_NE(png, 0);

  // Values run parallel to the attribute names and need no end mark, since the name list's null
  // ends both.
  const char* values[] = {"64"};
  const char* widthOnly[] = {"WIDTH", nullptr};
  VmWord hent = VmDeclareEnt("wheel", "wheel.png", nullptr, png, widthOnly, values);
  ASSERT_NE(hent, 0);
  EXPECT_EQ(VmGetEntType(hent), 13);
  EXPECT_STREQ(VmGetEntName(hent), "wheel");
  EXPECT_STREQ(VmGetSystemId(hent), "wheel.png");
  EXPECT_STREQ(VmGetEntAttrValue(hent, "width"), "64");
  // The entity was given WIDTH only, so UNITS comes from the notation's default.
  EXPECT_STREQ(VmGetEntAttrValue(hent, "UNITS"), "pt");
  EXPECT_EQ(VmGetEntText(hent), nullptr);

  // An empty name list: NDATA without attributes.
  const char* none[] = {nullptr};
  // A null value array is accepted here because there are no names to take values for.
  VmWord bare = VmDeclareEnt("tyre", "tyre.png", nullptr, png, none, nullptr);
  ASSERT_NE(bare, 0);
  EXPECT_EQ(VmGetEntType(bare), 13);
  // WIDTH is IMPLIED and was not set, so there is nothing to answer, while UNITS still has its
  // default.
  EXPECT_EQ(VmGetEntAttrValue(bare, "WIDTH"), nullptr);
  EXPECT_STREQ(VmGetEntAttrValue(bare, "UNITS"), "pt");

  // No notation: an external SGML entity.
  VmWord text = VmDeclareEnt("chapter", "chapter.sgm", nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(VmGetEntType(text), 9);
  EXPECT_EQ(VmGetEntNotation(text), 0);

  // Nothing is made for a name the notation lacks, for names without a notation or without
  // values, for a missing value, or for a notation handle that is none.
  const char* unknown[] = {"WIDTH", "DEPTH", nullptr};
  const char* twoValues[] = {"1", "2"};
  const char* missingValue[] = {nullptr};
  // Taken before the refused calls and compared after them, so a handle left behind by a failure
  // would show.
  const int before = Handles().Count();
  // Both names have values and WIDTH is known, so DEPTH alone makes the call fail: one bad name
  // refuses the whole entity.
  EXPECT_EQ(VmDeclareEnt("x", "x.png", nullptr, png, unknown, twoValues), 0);
  EXPECT_EQ(VmDeclareEnt("x", "x.png", nullptr, 0, widthOnly, values), 0);
  EXPECT_EQ(VmDeclareEnt("x", "x.png", nullptr, png, widthOnly, nullptr), 0);
  EXPECT_EQ(VmDeclareEnt("x", "x.png", nullptr, png, widthOnly, missingValue), 0);
  // The notation argument is a live handle, but an entity's, so its kind must be checked and not
  // just its existence.
  EXPECT_EQ(VmDeclareEnt("x", "x.png", nullptr, hent, nullptr, nullptr), 0);
  EXPECT_EQ(Handles().Count(), before);
}

TEST_F(EntityExports, HandlesKeepWhatTheyStandFor) {
  VmWord doc = LoadParts();
  VmWord dtd = LoadPartsDtd();
  VmWord fromDoc = VmFindDocEnt(doc, "brake");
  VmWord again = VmFindDocEnt(doc, "brake");
  VmWord fromDtd = VmFindDtdEnt(dtd, "text");
  VmWord textAgain = VmFindDtdEnt(dtd, "text");
  // Each lookup makes a new handle even for the same entity, so handle words must not be compared
  // to tell whether two entities are the same; VmHandlesEqual does that.
  ASSERT_NE(fromDoc, again);
  EXPECT_EQ(VmHandlesEqual(fromDoc, again), 1);
  EXPECT_EQ(VmHandlesEqual(fromDtd, textAgain), 1);
  EXPECT_EQ(VmHandlesEqual(fromDoc, fromDtd), 0);
  // Unloading the document takes its entities' handles.
  EXPECT_EQ(VmUnloadDoc(doc), 1);
  // The words kept by the host no longer stand for anything: reading through them answers null or
  // 0.
  EXPECT_EQ(VmGetEntName(fromDoc), nullptr);
  EXPECT_EQ(VmGetHandleKind(again), 0);
  // The snapshot lives while its entity handles do.
  EXPECT_EQ(VmUnlockHandle(dtd), 0);
  EXPECT_STREQ(VmGetEntText(fromDtd), "front brakes");
  // A declared entity lives while its handle does.
  const char* none[] = {nullptr};
  VmWord gif = VmDeclareNotation("GIF", nullptr, nullptr, none, nullptr, nullptr);
  VmWord declared = VmDeclareEnt("logo", "logo.gif", nullptr, gif, none, nullptr);
  // The entity holds on to its notation, so its name can still be read after the host has released
  // the notation handle.
  EXPECT_EQ(VmUnlockHandle(gif), 0);
  EXPECT_EQ(NotationName(declared), "GIF");
  // The last three handles still held: the document's went with it, and the snapshot's and the
  // notation's were released above. NotationName released the one it took, so the count must now
  // be zero.
  for (VmWord hent : {fromDtd, textAgain, declared}) EXPECT_EQ(VmUnlockHandle(hent), 0);
  EXPECT_EQ(Handles().Count(), 0);
  engine_.Stop();
  // Looked for only after the stop, so a log written while the engine shuts down would be noticed
  // too.
  EXPECT_FALSE(std::filesystem::exists(Home() + "vmres.log"));
}

}  // namespace
}  // namespace vm
