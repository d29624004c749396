// The viewer's resource and command ids.
#pragma once

namespace trevik {

// The constants are unsigned, like the indicator and string id parameters they are passed to, and
// inline constexpr lets many source files include the header without duplicate definitions.
inline constexpr unsigned kIdrMainFrame = 128;  // menu, accelerators, bottom toolbar, template
inline constexpr unsigned kIdrTopToolBar = 165;
inline constexpr unsigned kIdStatusBar = 59393;
// This value lies among the message and command ids further down, between 32845 and 32847. Search
// the whole header before taking a new number, since the groups do not own separate ranges.
inline constexpr unsigned kIdQuitQuestion = 32846;

// Vehicle selection and database messages.
inline constexpr unsigned kIddModelSelect = 177;
// The model list has the higher number of the pair, so the order of the two ids says nothing about
// the order of the controls.
inline constexpr unsigned kIdcModelList = 1019;
inline constexpr unsigned kIdcYearList = 1018;
inline constexpr unsigned kIdErrSectionNotFound = 32829;
inline constexpr unsigned kIdErrSroNotFound = 32830;
inline constexpr unsigned kIdErrReadModels = 32831;
inline constexpr unsigned kIdInsertCd = 32847;
// This is the string loaded as the dialog caption when the Service Manuals command runs. The
// command has its own id, kIdServiceManuals, and the two are not interchangeable.
inline constexpr unsigned kIdServiceManualsCaption = 59150;

// Books, the electrical guide and the link language.
inline constexpr unsigned kIdElectricalCaption = 59151;
// The captions run without a gap from 59150 to 59156, directly above the status bar indicators,
// which end at 59148. That leaves one number, 59149, between the two groups.
inline constexpr unsigned kIdDtcCaption = 59152;
inline constexpr unsigned kIdBatteryCareCaption = 59153;
inline constexpr unsigned kIdMaintenanceCaption = 59154;
inline constexpr unsigned kIdPdiCaption = 59155;
inline constexpr unsigned kIdStorageCaption = 59156;
inline constexpr unsigned kIdErrLinkSectionNotFound = 32845;

// Searches: dialogs, controls and messages.
inline constexpr unsigned kIddLocalSearch = 130;
inline constexpr unsigned kIddGlobalSearch = 148;
inline constexpr unsigned kIddMatchList = 149;
inline constexpr unsigned kIddSroSearch = 185;
inline constexpr unsigned kIddTorqueSearch = 186;
inline constexpr unsigned kIddSearchProgress = 187;
inline constexpr unsigned kIdcProgressFile = 1026;
inline constexpr unsigned kIdcProgressName = 1027;
// 102 stands apart from the other search controls, which are numbered from 1000 upwards.
inline constexpr unsigned kIdcSearchText = 102;
inline constexpr unsigned kIdcSearchMatchCase = 1010;
inline constexpr unsigned kIdcSearchTitlesOnly = 1013;
// The search category ids are not consecutive. Between 1001 and 1004 lies 1002, which is
// kIdcLocalMatchCase, so a loop counting up from the first category would reach controls of
// another group.
inline constexpr unsigned kIdcSearchDescOp = 1001;
inline constexpr unsigned kIdcSearchDiagnostics = 1003;
inline constexpr unsigned kIdcSearchGeneralProcedures = 1004;
inline constexpr unsigned kIdcSearchMaintenance = 1009;
inline constexpr unsigned kIdcSearchRemoveInstall = 1006;
inline constexpr unsigned kIdcSearchSpecialTools = 1015;
inline constexpr unsigned kIdcSearchSpecifications = 1008;
inline constexpr unsigned kIdcLocalText = 1000;
inline constexpr unsigned kIdcLocalMatchCase = 1002;
inline constexpr unsigned kIdcLocalCount = 1014;
// First, previous, next and last are 1011, 1007, 1005 and 1012. Address them by name, since an
// offset from one does not lead to the next.
inline constexpr unsigned kIdcLocalFirst = 1011;
inline constexpr unsigned kIdcLocalPrevious = 1007;
inline constexpr unsigned kIdcLocalNext = 1005;
inline constexpr unsigned kIdcLocalLast = 1012;
inline constexpr unsigned kIdcMatchList = 1016;
inline constexpr unsigned kIdcSearchEntry = 1025;
inline constexpr unsigned kIdErrOpenFileSectNum = 32823;
inline constexpr unsigned kIdErrOpenFileCont = 32824;
inline constexpr unsigned kIdErrNoTorqueTables = 32825;
inline constexpr unsigned kIdErrReadFileCont = 32826;
inline constexpr unsigned kIdErrInvalidSro = 32834;
inline constexpr unsigned kIdErrNoSearchString = 32843;
inline constexpr unsigned kIdErrNoMatches = 32844;
// A small number well outside the 1000 range of the neighbouring controls, so it does not follow
// their numbering.
inline constexpr unsigned kIdTorqueLabel = 5;

// Link and positioning texts.
inline constexpr unsigned kIdTextSpecifications = 32838;
// Section titles of the navigator that set the document type.
inline constexpr unsigned kIdTitleGeneralProcedures = 32839;
// The section titles form two runs, 32839 to 32842 and 32860 to 32864. A range test from the first
// to the last would also accept unrelated ids such as kIdErrNoSearchString at 32843, so compare
// them one by one.
inline constexpr unsigned kIdTitleDiagnosis = 32840;
inline constexpr unsigned kIdTitleRemovalAndInstallation = 32841;
inline constexpr unsigned kIdTitleDescription = 32842;
inline constexpr unsigned kIdTitleInModelRepair = 32860;
inline constexpr unsigned kIdTitleDisassembly = 32861;
inline constexpr unsigned kIdTitleRemoval = 32862;
inline constexpr unsigned kIdTitleInstallation = 32863;
inline constexpr unsigned kIdTitleAssembly = 32864;
inline constexpr unsigned kIdSelectSubSection = 32852;

// Generated labels.
inline constexpr unsigned kIdTextNote = 32849;
// GenTextFor pairs this and the following labels with element names in its kFixed table. A further
// fixed label needs both an id here and a row there.
inline constexpr unsigned kIdTextPossibleSources = 32853;
inline constexpr unsigned kIdTextActions = 32854;
inline constexpr unsigned kIdTextConditions = 32855;
inline constexpr unsigned kIdTextSpecialTools = 32856;
inline constexpr unsigned kIdTextYes = 32857;
// Chosen for a RESULT element whose first attribute is exactly "N"; kIdTextYes serves every other
// value.
inline constexpr unsigned kIdTextNo = 32858;

// Status bar indicators.
inline constexpr unsigned kIndicatorLocationLabel = 59145;
// SetStatusPane translates this id to a pane position through CommandToIndex, so panes may be
// rearranged without changing the number. What's New blanks this pane and the year pane.
inline constexpr unsigned kIndicatorModel = 59147;
inline constexpr unsigned kIndicatorYear = 59148;
inline constexpr unsigned kIndicatorLocation = 59144;
inline constexpr unsigned kIndicatorDate = 59143;
inline constexpr unsigned kIndicatorTime = 59146;

// Commands.
inline constexpr unsigned kIdPrintDocument = 57607;
inline constexpr unsigned kIdPrintView = 32775;
inline constexpr unsigned kIdPrintGraphic = 32774;
inline constexpr unsigned kIdPrintSetup = 32791;
// 57606, like 57607 for printing and 57634 for copying, is the value MFC itself gives the standard
// command, whereas kIdPrintSetup is a separate command in the 32000 range.
inline constexpr unsigned kIdPrinterSetup = 57606;
inline constexpr unsigned kIdCopy = 57634;
inline constexpr unsigned kIdLocalSearch = 32784;
inline constexpr unsigned kIdGlobalSearch = 32785;
inline constexpr unsigned kIdSroSearch = 32786;
inline constexpr unsigned kIdTorqueSearch = 32790;
inline constexpr unsigned kIdGoBack = 32787;
inline constexpr unsigned kIdGoForward = 32788;
inline constexpr unsigned kIdTop = 32796;
inline constexpr unsigned kIdBottom = 32794;
inline constexpr unsigned kIdLineUp = 32797;
inline constexpr unsigned kIdLineDown = 32798;
inline constexpr unsigned kIdPageUp = 32799;
inline constexpr unsigned kIdPageDown = 32800;
// The five zoom commands are consecutive, 32776 to 32780, in rising order of scale, each step
// doubling the one before.
inline constexpr unsigned kIdZoom25 = 32776;
inline constexpr unsigned kIdZoom50 = 32777;
inline constexpr unsigned kIdZoom100 = 32778;
inline constexpr unsigned kIdZoom200 = 32779;
inline constexpr unsigned kIdZoom400 = 32780;
// The kIdText prefix does not mark a string: this command and kIdTextNavigator share it with
// labels such as kIdTextNote.
inline constexpr unsigned kIdTextSmaller = 32781;
inline constexpr unsigned kIdTextLarger = 32782;
inline constexpr unsigned kIdNormalSize = 32783;
inline constexpr unsigned kIdFullScreen = 32819;
inline constexpr unsigned kIdTextNavigator = 32793;
// OnServiceManuals sends this command to the main frame itself after the vehicle dialog closes, so
// its handler runs without a menu choice too.
inline constexpr unsigned kIdGraphicalNavigator = 32865;
inline constexpr unsigned kIdHelpContents = 32792;
inline constexpr unsigned kIdLinkLanguage = 32832;
// The document registers this command and kIdServiceManuals in RegisterVehicleCommands, and both
// stay enabled whether or not a vehicle is loaded.
inline constexpr unsigned kIdWhatsNew = 32867;
inline constexpr unsigned kIdServiceManuals = 32795;
inline constexpr unsigned kIdElectricalGuides = 32836;
inline constexpr unsigned kIdDtcSummaries = 32803;
inline constexpr unsigned kIdMaintenanceSheets = 32870;
inline constexpr unsigned kIdBatteryCare = 32871;
inline constexpr unsigned kIdPdiManual = 32873;
inline constexpr unsigned kIdStorageManual = 32874;

}  // namespace trevik
