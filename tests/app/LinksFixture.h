// The viewer headless on the engine double with the vehicle Orla Wagon 2001 chosen: its data
// folder holds the .tree files of tests/fixtures/app/links, a small database maps sections and
// SROs to them, and the profile's [DTD] section names the sample DTD's elements.
#pragma once

#include <filesystem>
#include <string>

#include "EngineHandle.h"
#include "EngineHelpers.h"
#include "EngineStubs.h"
#include "TrevikDoc.h"
#include "TrevikFixture.h"
#include "afx/Database.h"

namespace trevik::test {

// Several keys name the same element: Procstep and Genprocstep are both PROCSTEP, Proc and Stepgrp
// both STEPGRP, so a test cannot tell such a pair apart by element name. SroAttrib names an
// attribute, hence the lower case. The constructor appends this text last in the profile, so it
// has to bring its own section header.
inline constexpr const char* kLinksDtd =
    "[DTD]\nTitle=TITLE\nSection=SUBGRP\nProcstep=PROCSTEP\nApplic=APPLIC\nSpecification=SPEC\n"
    "Condition=CONDITION\nPtxt=PTXT\nSroAttrib=sro\nProc=STEPGRP\nGenprocstep=PROCSTEP\n"
    "Stepgrp=STEPGRP\nIllus=ILLUS\nTestgrp=TESTGRP\nPinpointtest=PPTEST\nCallout=CALLOUT\n"
    "Name=NAME\nTable=TABLE\nTabnote=TABNOTE\nRemove=REMOVE\nGeneral_Procedures=GENPROC\n"
    "Description_and_Operation=DESCOP\nDiagnostics=DIAG\nInvehicle=INVEH\nDisasmbl=DISASM\n"
    "Pptgoto=PPTGOTO\nSectref=SECTREF\nProcref=PROCREF\nPSource=PSOURCE\nAction=ACTION\n"
    "Diagcond=DIAGCOND\nNote=NOTE\nSST=SST\nRESULT=RESULT\n";

// Rows belong to a vehicle through fk_modl: 4 is the Orla Wagon 2001, 5 the Vela Coupe 2000. A
// t_file_sect_num row fills either sect_no or sro and leaves the other NULL. Section 12-3 exists
// for both vehicles under the same file name, so only the vehicle decides which folder's copy is
// meant. Each file named there also has its t_file_cont row; keep the two in step when adding one.
inline constexpr const char* kLinksDatabase =
    "CREATE TABLE t_modl (pk_modl INTEGER PRIMARY KEY, veh_code TEXT, veh_desc TEXT, nav_file TEXT,"
    " lang TEXT, year TEXT, mod_code TEXT, vehi_sort INTEGER);"
    "CREATE TABLE t_file_sect_num (fk_modl INTEGER, sect_no TEXT, sro TEXT, file_name TEXT);"
    "CREATE TABLE t_file_cont (fk_modl INTEGER, file_name TEXT, spec TEXT, diag_test TEXT,"
    " rem_inst TEXT, gen_proc TEXT, desc_op TEXT, mant TEXT, spec_tool TEXT, torque TEXT);"
    "INSERT INTO t_modl VALUES (4, 'OW', 'Orla Wagon', 'nav.tree', 'EN', '2001', 'ORL', 4);"
    "INSERT INTO t_modl VALUES (5, 'VC', 'Vela Coupe', 'nav.tree', 'EN', '2000', 'VEL', 5);"
    "INSERT INTO t_file_sect_num VALUES (4, '12-3', NULL, 'brakes.tree');"
    "INSERT INTO t_file_sect_num VALUES (4, '12-3A', NULL, 'diag.tree');"
    "INSERT INTO t_file_sect_num VALUES (4, '40-1', NULL, 'reminst2.tree');"
    "INSERT INTO t_file_sect_num VALUES (4, NULL, '12.34.56', 'brakes.tree');"
    "INSERT INTO t_file_sect_num VALUES (4, '66-6', NULL, '../links.tree');"
    "INSERT INTO t_file_sect_num VALUES (5, '12-3', NULL, 'brakes.tree');"
    "INSERT INTO t_file_cont VALUES (4, 'brakes.tree', NULL, NULL, 'Yes', NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO t_file_cont VALUES (4, 'diag.tree', NULL, 'Yes', NULL, NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO t_file_cont VALUES (4, 'reminst2.tree', NULL, NULL, 'Yes', NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO t_file_cont VALUES (4, '../links.tree', NULL, NULL, 'Yes', NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO t_file_cont VALUES (5, 'brakes.tree', NULL, NULL, 'Yes', NULL, NULL, NULL, NULL, NULL);";

// The constructor prepares the folders, the database and the profile; a test then calls
// StartWithVehicle before it uses Doc, Pane, Show or Element, which all need the running frame.
class LinksFixture : public TrevikFixture {
 protected:
  LinksFixture() {
    // The order counts: create_directory makes no parents, so data_ comes before its two vehicle
    // folders. The copies in data_ itself are what a name like ../links.tree reaches from a
    // vehicle folder. The fixture folder must hold plain files only, as copy_file throws on a
    // directory.
    for (const std::string& folder : {data_, data_ + "/OW2001EN", data_ + "/VC2000EN"}) {
      std::filesystem::create_directory(folder);
      for (const auto& file : std::filesystem::directory_iterator(VM_LINKS_FIXTURES))
        std::filesystem::copy_file(file.path(), folder + "/" + file.path().filename().string());
    }
    // An empty answer means the database was built. EXPECT is used because ASSERT does not compile
    // in a constructor.
    EXPECT_EQ(vm::afx::BuildDatabase(scratch_ / "links.db", kLinksDatabase), "");
    scratch_.WriteFile("trevik.ini", "[File]\nStartFile=\nDataPath=" + data_ +
                                         "\n[Database]\nPath=" + (scratch_ / "links.db") + "\n" +
                                         kLinksDtd);
  }
  // The environment belongs to the whole process, so a value set by one test would otherwise carry
  // over into the next.
  ~LinksFixture() override { ::unsetenv("ENGINE_DOUBLE_SELECTION"); ::unsetenv("ENGINE_DOUBLE_FIRST_VISIBLE"); }

  // Starts and chooses the vehicle; the navigator is then open.
  void StartWithVehicle() {
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Doc().SelectVehicleByYear("2001", "ORL"));
  }
  CTrevikDoc& Doc() { return *dynamic_cast<CTrevikDoc*>(Frame().CreationDocument()); }
  VmHWnd Pane(int n) { return Doc().PaneWindow(n); }
  std::string File(const std::string& name) const { return data_ + "/OW2001EN/" + name; }
  // Opens a file of the vehicle in the document pane.
  void Show(const std::string& name) { ASSERT_TRUE(Doc().OnOpenDocument(File(name))); }
  // An element of the shown document by its ladder from the root; the caller owns it.
  CEngineHandle Element(const std::string& ladder) {
    CEngineHandle doc(CallVmGetViewDoc(Pane(3)));
    CEngineHandle element;
    element.SetRoot(doc.Get());
    // A ladder that leads nowhere records a failure, but the element is still returned and the
    // test continues.
    EXPECT_TRUE(element.MoveTo(ladder)) << ladder;
    return element;
  }
  // The view's start element and its position element as "NAME:text".
  std::string Describe(const CEngineHandle& element) {
    // The word "none" keeps GetName and GetText from being called on an invalid handle.
    return element.IsValid() ? element.GetName() + ":" + element.GetText() : "none";
  }
  std::string ViewStart() {
    CEngineHandle start;
    start.SetViewRoot(Pane(3));
    return Describe(start);
  }
  std::string ViewPosition() {
    CEngineHandle position;
    position.SetFirstVisible(Pane(3));
    return Describe(position);
  }
  // The log lines written since the mark.
  std::vector<std::string> LogSince(size_t mark) {
    std::vector<std::string> lines = Log();
    return {lines.begin() + static_cast<long>(std::min(mark, lines.size())), lines.end()};
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  // Initialised from the base's scratch_ before the constructor body runs, which already needs it.
  const std::string data_ = scratch_ / "Data";
};

}  // namespace trevik::test
