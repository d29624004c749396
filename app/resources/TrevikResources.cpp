/*
 * Builds a single ResourceTable in memory, holding strings, a menu, accelerators, two tool bars
 * and an icon name, each stored under a numeric id. The data starts in a static table and in small
 * builder functions private to the unnamed namespace, and TrevikResources, the one function
 * visible outside, puts it together. The command id joins the parts: the same constant stands in a
 * menu entry, a key row, a tool bar button and a prompt text. A change to a command therefore
 * usually has to be made in several of these places. The builders share no state and may run in
 * any order.
 */
#include "resources/TrevikResources.h"

#include <string>

#include "TrevikIds.h"
#include "afx/App.h"
#include "wnd/Messages.h"

namespace trevik {
namespace {

using vm::afx::Accelerator;
using vm::afx::MenuItem;
using vm::afx::ToolBarButton;
using vm::afx::ToolBarResource;

// Every command's "prompt\ntip".
const struct {
  // Key of the row in the string table, and the same number that menus, keys and buttons carry, so
  // a command's texts are found by its id alone. If an id were listed twice, the later row would
  // replace the earlier one.
  unsigned id;
  // Holds exactly one newline: for kIdCopy the prompt is "Copy the selection to the clipboard" and
  // the tip "Copy (Ctrl+C)". A key named in the tip is plain text, so it has to be kept in step
  // with MainAccelerators by hand.
  const char* text;
} kCommandStrings[] = {
    {kIdPrintDocument, "Print the current document\nPrint Document (Ctrl+P)"},
    {kIdPrintView, "Print what the document pane shows\nPrint View (Ctrl+V)"},
    {kIdPrintGraphic, "Print the graphic\nPrint Graphic (Ctrl+G)"},
    {kIdPrintSetup, "Change the printer and its options\nPrint Setup (Ctrl+S)"},
    {kIdPrinterSetup, "Change the printer and its options\nPrinter Setup"},
    {vm::afx::kIdFileNew, "Start again\nNew"},
    {vm::afx::kIdFileOpen, "Open a document\nOpen (Ctrl+O)"},
    {vm::afx::kIdFileMruFirst, "Open this document\nRecent File"},
    {vm::afx::kIdAppExit, "Quit the application\nExit"},
    {vm::afx::kIdAppAbout, "Show the program's name and version\nAbout"},
    {kIdCopy, "Copy the selection to the clipboard\nCopy (Ctrl+C)"},
    {kIdLocalSearch, "Search the current document\nLocal Search"},
    {kIdGlobalSearch, "Search every document of the vehicle\nGlobal Search"},
    {kIdSroSearch, "Search by SRO number\nSRO Search"},
    {kIdTorqueSearch, "Search the torque tables\nTorque Search"},
    {kIdGoBack, "Go Back\nGo Back (ESC)"},
    {kIdGoForward, "Go Forward\nGo Forward (F2)"},
    {kIdTop, "Top of Document\nTop of Document (Home)"},
    {kIdBottom, "Bottom of Document\nBottom of Document (End)"},
    {kIdLineUp, "Up a Line\nUp a Line (Up Arrow)"},
    {kIdLineDown, "Down a Line\nDown a Line (Down Arrow)"},
    {kIdPageUp, "Up a Page\nUp a Page (PageUp)"},
    {kIdPageDown, "Down a Page\nDown a Page (PageDown)"},
    {kIdZoom25, "Show the graphic at 25%\nZoom 25%"},
    {kIdZoom50, "Show the graphic at 50%\nZoom 50%"},
    {kIdZoom100, "Show the graphic at 100%\nZoom 100%"},
    {kIdZoom200, "Show the graphic at 200%\nZoom 200%"},
    {kIdZoom400, "Show the graphic at 400%\nZoom 400%"},
    {kIdTextSmaller, "Make the text smaller\nText Smaller"},
    {kIdTextLarger, "Make the text larger\nText Larger"},
    {kIdNormalSize, "Show the text at its normal size\nNormal Size"},
    {kIdFullScreen, "Show the document pane alone\nFull Screen"},
    {kIdTextNavigator, "Show the text navigator\nText Navigator"},
    {kIdGraphicalNavigator, "Show the graphical navigator\nGraphical Navigator"},
    {kIdHelpContents, "Show the help contents\nHelp Contents (F1)"},
    {kIdLinkLanguage, "Switch the language of links\nLink Language (F10)"},
    {kIdWhatsNew, "What's new in this release\nWhat's New"},
    {kIdServiceManuals, "Open the service manuals\nService Manuals"},
    {kIdElectricalGuides, "Open the electrical guides\nElectrical Guides"},
    {kIdDtcSummaries, "Open the DTC summaries\nDTC Summaries"},
    {kIdMaintenanceSheets, "Open the maintenance sheets\nMaintenance Sheets"},
    {kIdBatteryCare, "Open the battery care manuals\nBattery Care Manuals"},
    {kIdPdiManual, "Open the PDI manual\nPDI Manual"},
    {kIdStorageManual, "Open the vehicle storage manual\nVehicle Storage Manual"},
};

// The last member, the list of sub-items, stays empty, which makes the item a command and not a
// popup. The key is only the text shown beside the item; pressing it works through
// MainAccelerators.
MenuItem Entry(unsigned id, const char* text, const char* key = "") { return {id, text, key, {}}; }
// An item made from no values marks the line between two groups of entries.
MenuItem Separator() { return {}; }

// Popups have id 0 because they only open a list; the commands are on the entries inside. The
// ampersand marks the letter that picks an item, and the marked letters differ within each popup.
// That is why "Down a P&age" marks the a, as P and D are taken, and "Zoom 2&00%" marks a zero, as
// the 2 belongs to 25%. A new entry needs a letter still free in its popup.
vm::afx::Menu MainMenu() {
  vm::afx::Menu menu;
  // Popups and entries appear in the order listed. An entry without key text, such as the searches
  // and zooms, has no row in MainAccelerators either.
  menu.popups = {
      {0, "&File", "",
       {Entry(kIdPrintDocument, "&Print Document", "Ctrl+P"),
        Entry(kIdPrintView, "Print &View", "Ctrl+V"),
        Entry(kIdPrintGraphic, "Print &Graphic", "Ctrl+G"),
        Entry(kIdPrintSetup, "Print &Setup", "Ctrl+S"), Separator(),
        Entry(vm::afx::kIdFileMruFirst, "Recent File"), Separator(),
        Entry(vm::afx::kIdAppExit, "E&xit")}},
      {0, "&Edit", "", {Entry(kIdCopy, "&Copy", "Ctrl+C")}},
      {0, "&Search", "",
       {Entry(kIdLocalSearch, "&Local Search"), Entry(kIdGlobalSearch, "&Global Search"),
        Entry(kIdSroSearch, "&SRO Search"), Entry(kIdTorqueSearch, "&Torque Search")}},
      {0, "&Navigate", "",
       {Entry(kIdGoBack, "Go &Back", "ESC"), Entry(kIdGoForward, "Go &Forward", "F2"),
        Separator(), Entry(kIdTop, "&Top of Document", "Home"),
        Entry(kIdBottom, "B&ottom of Document", "End"),
        Entry(kIdLineUp, "&Up a Line", "Up Arrow"),
        Entry(kIdLineDown, "&Down a Line", "Down Arrow"),
        Entry(kIdPageUp, "Up a &Page", "PageUp"),
        Entry(kIdPageDown, "Down a P&age", "PageDown")}},
      {0, "&View", "",
       {Entry(kIdZoom25, "Zoom &25%"), Entry(kIdZoom50, "Zoom &50%"),
        Entry(kIdZoom100, "Zoom &100%"), Entry(kIdZoom200, "Zoom 2&00%"),
        Entry(kIdZoom400, "Zoom &400%"), Separator(), Entry(kIdTextSmaller, "Text &Smaller"),
        Entry(kIdTextLarger, "Text &Larger"), Entry(kIdNormalSize, "&Normal Size"),
        Separator(), Entry(kIdFullScreen, "&Full Screen"),
        Entry(kIdTextNavigator, "&Text Navigator"),
        Entry(kIdGraphicalNavigator, "&Graphical Navigator")}},
  };
  MenuItem help{0, "&Help", "", {Entry(vm::afx::kIdAppAbout, "&About"),
                                 Entry(kIdHelpContents, "&Help Contents", "F1")}};
  // Set on a named item before push_back, which stores a copy: a change made to `help` afterwards
  // would not reach the menu.
  help.rightAligned = true;
  menu.popups.push_back(help);
  return menu;
}

// Each row gives a key, its modifier and the command it sends. Letters are written as capitals
// because the virtual-key code of a letter key is that of its capital; a lower-case letter would
// be the code of another key. Some keys differ from common habit: Ctrl+V prints the view and
// Ctrl+S opens the printer setup. Ctrl+O and F10 have a key here but no entry in MainMenu.
std::vector<Accelerator> MainAccelerators() {
  using namespace vm::wnd;
  const unsigned control = vm::afx::kAccelControl;
  // A modifier of 0 means the key alone. Function keys have consecutive codes, so kVkF1 + 1 is F2
  // and kVkF1 + 9 is F10. Prior and Next are the Page Up and Page Down keys.
  return {
      {'C', control, kIdCopy},
      {'G', control, kIdPrintGraphic},
      {'O', control, vm::afx::kIdFileOpen},
      {'P', control, kIdPrintDocument},
      {'S', control, kIdPrintSetup},
      {'V', control, kIdPrintView},
      {kVkDown, 0, kIdLineDown},
      {kVkEnd, 0, kIdBottom},
      {kVkEscape, 0, kIdGoBack},
      {kVkF1, 0, kIdHelpContents},
      {kVkF1 + 9, 0, kIdLinkLanguage},
      {kVkF1 + 1, 0, kIdGoForward},
      {kVkHome, 0, kIdTop},
      {kVkNext, 0, kIdPageDown},
      {kVkPrior, 0, kIdPageUp},
      {kVkUp, 0, kIdLineUp},
  };
}

// The id ties the button to its command and to the prompt and tip in kCommandStrings. The image is
// given by name, so that name has to match a picture, while the text is the button's own label.
ToolBarButton Button(unsigned id, const char* image, const char* text) { return {id, image, text}; }
// The empty button is the space between groups. It takes a place in the list, so a button's
// position is not its number among the real buttons.
ToolBarButton Gap() { return {}; }

// Apart from Exit and Help, the commands on this bar have no entry in MainMenu, so taking a button
// away removes a command the menu does not offer.
ToolBarResource TopToolBar() {
  return {41, 37,
          {Button(vm::afx::kIdAppExit, "tb_exit", "Exit"), Gap(),
           Button(kIdWhatsNew, "tb_whats_new", "What's New"), Gap(),
           Button(kIdServiceManuals, "tb_service", "Service"), Gap(),
           Button(kIdElectricalGuides, "tb_electrical", "Electrical"), Gap(),
           Button(kIdDtcSummaries, "tb_dtc", "DTC"), Gap(),
           Button(kIdMaintenanceSheets, "tb_maintenance", "Maintenance"), Gap(),
           Button(kIdBatteryCare, "tb_battery", "Battery"), Gap(),
           Button(kIdPdiManual, "tb_pdi", "PDI"),
           Button(kIdStorageManual, "tb_storage", "Storage"),
           Button(kIdHelpContents, "tb_help", "Help")}};
}

// Every command on this bar is also in MainMenu. Zoom+ and Zoom- are not steps: they send the
// fixed commands for 200% and 50%, so pressing Zoom+ twice asks for 200% both times, and the other
// sizes are reached through the View menu.
ToolBarResource BottomToolBar() {
  return {25, 23,
          {Button(kIdPrintDocument, "bb_print", "Print"), Gap(),
           Button(kIdCopy, "bb_copy", "Copy"), Gap(),
           Button(kIdTextLarger, "bb_text_larger", "A+"),
           Button(kIdTextSmaller, "bb_text_smaller", "A-"),
           Button(kIdNormalSize, "bb_normal_size", "A"), Gap(),
           Button(kIdTop, "bb_top", "Top"), Button(kIdPageUp, "bb_page_up", "PgUp"),
           Button(kIdLineUp, "bb_line_up", "Up"), Button(kIdLineDown, "bb_line_down", "Down"),
           Button(kIdPageDown, "bb_page_down", "PgDn"), Button(kIdBottom, "bb_bottom", "End"),
           Gap(), Button(kIdGoBack, "bb_back", "Back"),
           Button(kIdGoForward, "bb_forward", "Fwd"), Gap(),
           Button(kIdZoom200, "bb_zoom_in", "Zoom+"), Button(kIdZoom50, "bb_zoom_out", "Zoom-"),
           Gap(), Button(kIdTextNavigator, "bb_text_nav", "Nav"),
           Button(kIdFullScreen, "bb_full_screen", "Full"),
           Button(kIdGraphicalNavigator, "bb_graph_nav", "Map")}};
}

}  // namespace

// Fills a new table on each call and hands it over by value. Entries are assigned by id, so if two
// string constants had the same value, the later line would win without notice.
vm::afx::ResourceTable TrevikResources() {
  vm::afx::ResourceTable table;
  for (const auto& entry : kCommandStrings) table.strings[entry.id] = entry.text;
  table.strings[vm::afx::kAppTitleString] = "ombra";
  table.strings[vm::afx::kIdleMessageString] = "Ready";
  // Seven fields parted by newlines, in the layout MFC uses for a document template: window title,
  // document name, new-file name, filter name, filter extension, registered type id and registered
  // type name. Fields are found by position, so an empty one keeps its newline; dropping it would
  // shift all that follow.
  table.strings[kIdrMainFrame] = "Ombra\n\nOmbra\n\n\nTrevik.Document\nTrevik Document";
  table.strings[kIdQuitQuestion] = "Do you really want to quit the application?";
  // The number after "Error" is part of the text and follows neither the id nor the order of these
  // lines, so a new message needs a number not used in any of the others.
  table.strings[kIdErrSectionNotFound] = "Error8:Section not found in any files - bad link";
  table.strings[kIdErrSroNotFound] = "Error9:SRO not found in any files - bad link";
  table.strings[kIdErrReadModels] = "Error10:Can't read table t_modl";
  table.strings[kIdInsertCd] = "Please insert CD into CD disk drive";
  table.strings[kIdServiceManualsCaption] = "Select Service Manuals Year and Model ";
  table.strings[kIdElectricalCaption] = "Select Electrical Guides Year and  Model ";
  table.strings[kIdDtcCaption] = "Select DTC books  Model  and Model Year";
  table.strings[kIdBatteryCareCaption] = "Select Battery Care Manuals Model  and Model Year";
  table.strings[kIdMaintenanceCaption] = "Select Maintenance Sheets  Model  and Model Year";
  table.strings[kIdPdiCaption] = "Select PDI Manuals Model and Model Year";
  table.strings[kIdStorageCaption] = "Select Vehicle Storage Manual";
  table.strings[kIdErrLinkSectionNotFound] = "Error15:Section not found in link file";
  table.strings[kIdErrOpenFileSectNum] = "Error2:Can't open table t_file_sect_num";
  table.strings[kIdErrOpenFileCont] = "Error3:Can't open table t_file_cont";
  table.strings[kIdErrNoTorqueTables] = "Error4:No torque tables available in files";
  table.strings[kIdErrReadFileCont] = "Error5:Can't read table t_file_cont";
  table.strings[kIdErrInvalidSro] = "Error11:Invalid SRO number ";
  table.strings[kIdErrNoSearchString] = "Error13:No search string entered";
  // Ends in an open bracket, so this is the start of a message: the searched text and the closing
  // bracket have to be joined on where it is shown.
  table.strings[kIdErrNoMatches] = "Error14:No Matches found for <";
  table.strings[kIdTorqueLabel] = "Torque";
  table.strings[kIdTextSpecifications] = "Specifications";
  table.strings[kIdTitleGeneralProcedures] = "General Procedures";
  table.strings[kIdTitleDiagnosis] = "Diagnosis and Testing";
  table.strings[kIdTitleRemovalAndInstallation] = "Removal and Installation";
  table.strings[kIdTitleDescription] = "Description and Operation";
  table.strings[kIdTitleInModelRepair] = "In  Model  Repair";
  table.strings[kIdTitleDisassembly] = "Disassembly";
  table.strings[kIdTitleRemoval] = "Removal";
  table.strings[kIdTitleInstallation] = "Installation";
  table.strings[kIdTitleAssembly] = "Assembly";
  table.strings[kIdSelectSubSection] = "Select appropriate sub-section!";
  table.strings[kIdTextNote] = "NOTE: ";
  table.strings[kIdTextPossibleSources] = "Possible Source(s):";
  table.strings[kIdTextActions] = "Action(s) to take:";
  table.strings[kIdTextConditions] = "Condition(s):";
  table.strings[kIdTextSpecialTools] = "Special Service Tools";
  table.strings[kIdTextYes] = "Yes";
  table.strings[kIdTextNo] = "No";
  table.strings[kIndicatorLocationLabel] = "Current Location  ";
  // Runs of blanks that reserve room: an MFC status bar takes a pane's first width from its
  // indicator string, so 34 blanks make a wider pane than 13. Shortening a run narrows the pane.
  table.strings[kIndicatorModel] = std::string(34, ' ');
  table.strings[kIndicatorYear] = std::string(13, ' ');
  table.strings[kIndicatorLocation] = std::string(31, ' ');
  table.strings[kIndicatorDate] = std::string(25, ' ');
  table.strings[kIndicatorTime] = std::string(17, ' ');
  // One id serves the frame's string, menu, accelerators, tool bar and icon without a clash,
  // because each kind has its own map. MFC frames load their resources by a single id in the same
  // way.
  table.menus[kIdrMainFrame] = MainMenu();
  table.accelerators[kIdrMainFrame] = MainAccelerators();
  // Both tool bars live in one map and so need different ids: the top bar has its own, and the
  // bottom bar takes the frame's.
  table.toolbars[kIdrTopToolBar] = TopToolBar();
  table.toolbars[kIdrMainFrame] = BottomToolBar();
  table.icons[kIdrMainFrame] = "trevik_icon";
  return table;
}

}  // namespace trevik
