// The engine's message numbers, interface-text indexes and internal-error place numbers: what
// any module may raise. The texts live with the engine context (context/EngineMessageTexts.h).
//
// Message numbers are fixed: hosts receive them with VM_EV_MESSAGE and may keep texts of their own
// for them, so unused messages keep their places.
#pragma once

namespace vm {

inline constexpr int kMessageCount = 70;
inline constexpr int kInterfaceTextCount = 20;

// Messages raised by the engine core itself.
enum EngineMessage : int {
  kMsgInternalError = 0,     // "Internal Error %d" with a place number
  kMsgCantOpenFile = 3,      // fatal
  kMsgCacheFilesLocked = 5,  // fatal
  kMsgBadBlock = 6,          // fatal
  kMsgCantSaveStyleSheet = 17,
  kMsgCantSaveNavigator = 18,
  kMsgUnclosedPage = 19,     // a display deleted while a view still shows it
  kMsgNotVmb = 24,           // a compiled document that does not read
  kMsgCantCreateFile = 32,   // "Can't create file '%s'"
  kMsgQualifierSyntax = 28,  // a style or navigator condition that does not parse
  kMsgCantLoadFont = 43,
  kMsgDocumentErrors = 46,
  kMsgWinExecError = 64,
  kMsgMarginsReduced = 65,   // the style sheet's page margins leave no body: reduced to fit
  kMsgMarginsWidened = 66,   // page margins narrower than a printer prints into: widened to it
  kMsgNoteOfRemovedAnchor = 67,  // the anchor of an open annotation dialog was deleted meanwhile
  kMsgLinkDocumentUnopened = 68,  // a link's target document cannot be opened: its file
  kMsgTableColumnsLost = 69,  // a table too wide for the paper even shrunk: its name and the columns
};

// Interface texts that the engine context copies as its defaults.
enum InterfaceTextIndex : int {
  kTextWebOpen = 12,    // the web line of the annotation and follow-link dialogs
  kTextWebClosed = 13,
  kTextHotspot = 16,
  kTextUntitled = 17,
  kTextSelectTarget = 18,
  kTextAttributesFor = 19,
};

// Place numbers of internal errors (message 0's argument).
enum InternalErrorPlace : int {
  kIePlaceEntityRefMark = 2,
  kIePlacePageSplit = 3,  // fatal
  kIePlaceVmbAttrValue = 4,
  kIePlaceVmbWriter5 = 5,
  kIePlaceVmbWriter7 = 7,
  kIePlaceVmbWriter8 = 8,
  kIePlaceWeb11 = 11,
  kIePlaceWeb12 = 12,
  kIePlaceWeb14 = 14,
  kIePlaceWeb15 = 15,
  kIePlaceHandleKind = 16,
  kIePlaceStyleCacheStack = 17,
  kIePlaceNoDisplayForRange = 17,  // the range to show is in no formatted display
  kIePlaceDisplayBuildStack = 18,
  kIePlaceWeb19 = 19,
  kIePlaceTextPosition = 20,  // fatal: a text position past the 24 bits a mark can hold
  kIePlaceStopInsideHostCall = 21,  // VmStopEngine from inside a host call, refused
  kIePlaceExportDuringStop = 22,    // an export while the stop deletes the context, refused
};

}  // namespace vm
