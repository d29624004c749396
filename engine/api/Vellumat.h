/* Vellumat.h: the public interface of the Vellumat engine libraries (libVMENGW21.so and
 * libVMENGJ21.so), for hosts written in C or C++.
 *
 * Every argument and result is one pointer-sized word (VmWord) or a text pointer. Handles are
 * VmWords; 0 means none. The engine calls the host back through event procedures registered with
 * VmSetCallback; records whose addresses events pass are arrays of VmWords, in the order below.
 * The exported names are the readable names' decorated forms with "@" replaced by "_"
 * (VmStartEngine is exported as _P11160_28); the prototypes come from the export list.
 */
#ifndef VELLUMAT_H
#define VELLUMAT_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t VmWord;
typedef VmWord VmHandle;

/* The compatibility number a host compares with VmGetCmptlNo's answer before it binds the rest,
 * and the interface level VmGetApiLevel answers: (major << 16) + minor. */
#define VM_CMPTL_NO "980701"
#define VM_API_LEVEL 0x2000a

/* Handles by kind. VmGetHandleKind answers the VM_KIND_* value of a live handle, else 0. */
typedef VmWord VmHDtd;     /* a parsed DTD */
typedef VmWord VmHDoc;     /* a loaded document */
typedef VmWord VmHSsh;     /* a loaded style sheet */
typedef VmWord VmHNav;     /* a loaded navigator definition */
typedef VmWord VmHWeb;     /* a hypertext web */
typedef VmWord VmHAnchor;  /* an anchor of a web */
typedef VmWord VmHTag;     /* a tree cursor on a document */
typedef VmWord VmHEnt;     /* an entity */
typedef VmWord VmHNot;     /* a notation */
typedef VmWord VmHTagSet;  /* a set of elements of one document */
typedef VmWord VmHSelSet;  /* a set of text ranges of one document */
enum {
  VM_KIND_HDTD = 1,
  VM_KIND_HDOC = 2,
  VM_KIND_HSSH = 3,
  VM_KIND_HNAV = 4,
  VM_KIND_HWEB = 5,
  VM_KIND_HANCHOR = 6,
  VM_KIND_HTAG = 7,
  VM_KIND_HENT = 8,
  VM_KIND_HNOT = 9,
  VM_KIND_HTAGSET = 10,
  VM_KIND_HSELSET = 11
};

/* Host objects the engine is given: a window, the host's instance, a drawing context, a palette;
 * and what the engine gives back: its context and a print job. */
typedef VmWord VmHWnd;
typedef VmWord VmHInstance;
typedef VmWord VmHDC;
typedef VmWord VmHPalette;
typedef VmWord VmEngineContext;
typedef VmWord VmPrintJob;

/* Failure values: what an export answers when a handle or window it needs is missing, when its
 * work fails, or when it is called with no engine started. Handles, flags, counts, texts, copies
 * and enumerations answer 0 (null). */
#define VM_NO_POSITION (-1)    /* VmPosAtPoint; VmRealizePalette on a window not attached */
#define VM_UNKNOWN_HANDLE 0xFFFF /* VmUnlockHandle */

/* Attribute codes shared by the DTD, document, tree-cursor, entity and notation exports: the
 * declared value (0: no such attribute) and the default (any other default word is the default
 * value's text). */
enum {
  VM_ATTR_NAME_GROUP = 1,
  VM_ATTR_CDATA = 2,
  VM_ATTR_ENTITY = 3,
  VM_ATTR_ENTITIES = 4,
  VM_ATTR_ID = 5,
  VM_ATTR_IDREF = 6,
  VM_ATTR_IDREFS = 7,
  VM_ATTR_NAME = 8,
  VM_ATTR_NAMES = 9,
  VM_ATTR_NMTOKEN = 10,
  VM_ATTR_NMTOKENS = 11,
  VM_ATTR_NOTATION = 12,
  VM_ATTR_NUMBER = 13,
  VM_ATTR_NUMBERS = 14,
  VM_ATTR_NUTOKEN = 15,
  VM_ATTR_NUTOKENS = 16
};
enum {
  VM_DEFAULT_IMPLIED = 0,
  VM_DEFAULT_REQUIRED = 1,
  VM_DEFAULT_CONREF = 2,
  VM_DEFAULT_CURRENT = 3
};

/* An enumeration procedure: called once per item with (item, user data); a non-zero answer ends
 * the enumeration and becomes its result. */
typedef VmWord (*VmEnumProc)(VmWord item, VmWord userData);

/* A host read procedure for a virtual file: called as (data, address of a length preset to 0,
 * address of a more-to-come flag preset to 1), it answers the address of its next block of bytes
 * (which stays the host's), sets the length, and clears the flag with the last block. */
typedef const char* (*VmReadProc)(VmWord data, int32_t* length, int32_t* more);

/* An event procedure: (object, event, argument a, argument b, user data) -> answer; 0 lets the
 * engine do its default. */
typedef VmWord (*VmEventProc)(VmWord object, VmWord event, VmWord a, VmWord b, VmWord userData);

/* Host events. Procedures are registered for events 0 to 49; event 50 is never passed to a host,
 * it removes the registrations of a destroyed window. */
enum {
  VM_EV_VIEW_CHANGED = 0,            /* window, 0, 0 */
  VM_EV_GRAPHIC_VIEW_CHANGED = 1,    /* window, 0, 0 */
  VM_EV_SDATA_FONT = 2,              /* none, font name, answer record */
  VM_EV_OPEN_ENTITY = 3,             /* none, system identifier, address of the flags word */
  VM_EV_RESOLVE_PUBLIC_ID = 4,       /* none, public identifier, address of a flags word */
  VM_EV_LOAD_ENTITY_DOC = 5,         /* none, path, public identifier */
  VM_EV_NAV_ENTRY_ACTIVATED = 6,     /* window, HTAG entry, HTAG target */
  VM_EV_SHOW_PLACE = 7,              /* caller's object, HTAG, address of a 7-word record */
  VM_EV_SHOW_GRAPHIC = 8,            /* caller's object, HENT, address of a 7-word record */
  VM_EV_BRING_TO_TOP = 9,            /* window, 0, 0 */
  VM_EV_GRAPHIC_LOAD_FAILED = 10,    /* caller's object, HENT, 0 */
  VM_EV_TYPED_LINK = 11,             /* window, HTAG, record */
  VM_EV_WEB_EDIT_BEGIN = 12,         /* none, HWEB, 0 */
  VM_EV_WEB_EDIT_END = 13,           /* none, HWEB, 0 */
  VM_EV_WEB_REMOVED = 14,            /* none, HWEB, 0 */
  VM_EV_MARKS_CHANGED = 15,          /* none, 0, 0 */
  VM_EV_MESSAGE = 16,                /* none, message number, address of a VmMessageArgs */
  VM_EV_SHOW_ATTRIBUTES = 17,        /* view window or none, HTAG, 0 */
  VM_EV_CHOOSE_LINK_TARGET = 18,     /* view window or none, HTAG, address of a text array */
  VM_EV_NOTE_DIALOG = 19,            /* none, HANCHOR, 0 */
  VM_EV_LINK_DIALOG = 20,            /* none, HANCHOR, 0 */
  VM_EV_ANCHOR_DELETED = 21,         /* none, HANCHOR, HWEB */
  VM_EV_LINK_CHANGED = 22,           /* none, HANCHOR, HANCHOR or 0 */
  VM_EV_DOC_CACHE_CHANGED = 23,      /* none, 0, 0 */
  VM_EV_SELECTION_STATE = 24,        /* window, state bits, 0 */
  VM_EV_GRAPHIC_REGION_SELECTED = 25,/* window, 1 or 0, 0 */
  VM_EV_HISTORY_STATE = 26,          /* none, bits: 2 back, 1 forward, 0 */
  VM_EV_VIEW_START_SET = 27,         /* window, x, y */
  VM_EV_ELEMENT_TEXT = 28,           /* window or none, HTAG, address of the default text */
  VM_EV_ENTITY_TEXT = 29,            /* window or none, HENT, address of the default text */
  VM_EV_ELEMENT_VISIBILITY = 30,     /* window, HTAG, 0 */
  VM_EV_HOST_GRAPHIC_FORMAT = 31,    /* none, HTAG, format name */
  VM_EV_HOST_OBJECT_PLACE = 32,      /* window, object, record */
  VM_EV_HOST_OBJECT_SIZE = 33,       /* window, object, record */
  VM_EV_HOST_OBJECT_PAINT = 34,      /* window, object, record */
  VM_EV_HOST_OBJECT_MOVE = 35,       /* window, object, record */
  VM_EV_HOST_OBJECT_UNPLACE = 36,    /* window, object, record */
  VM_EV_HOST_OBJECT_DESTROYED = 37,  /* none, object, 0 */
  VM_EV_ELEMENT_ACTIVATED = 38,      /* window, HTAG, 0 */
  VM_EV_SHOW_TARGET = 39,            /* window, HTAG, record */
  VM_EV_GOTO_ANCHOR = 40,            /* view window or none, HANCHOR source, HANCHOR target */
  VM_EV_DIALOG_CREATED = 41,         /* dialog window, dialog template name, 0 */
  VM_EV_SCROLL_BARS = 42,            /* window, record, 0 */
  VM_EV_SET_CURSOR = 43,             /* window, address of a VmCursorRequest, 0 */
  VM_EV_PAGE_NUMBER_TEXT = 44,       /* none, number, buffer */
  VM_EV_COLOR_NAME = 45,             /* none, name, buffer */
  VM_EV_CONDITION_FUNCTION = 46,     /* none, function name, VmConditionCall record */
  VM_EV_GRAPHIC_ACTIVATED = 47,      /* window, HENT, 0 */
  VM_EV_TEXT_RETURNED = 48,          /* none, the text, 0 */
  VM_EV_LOCKED_OBJECTS = 49,         /* none, 0, 0 */
  VM_EV_WINDOW_DESTROYED = 50,       /* window, 0, 0 */
  VM_EVENT_COUNT = 50                /* events 0 to VM_EVENT_COUNT - 1 take registrations */
};

/* VM_EV_MESSAGE: the message's arguments 1 to 3, readable during the call only. */
typedef struct VmMessageArgs {
  VmWord arg1;
  VmWord arg2;
  VmWord arg3;
} VmMessageArgs;

/* VM_EV_SHOW_PLACE: the place to show, readable and writable during the call. The host may set the
 * style sheet (an HSSH it locked for the engine, which the engine unlocks) and the options of a new
 * view, and answers the window in which to show the place, or 0. */
typedef struct VmShowPlaceRecord {
  VmWord callerValue;  /* passed through unchanged */
  VmWord position;     /* text position to show */
  VmWord length;       /* length of the range, 0 for a position */
  VmWord force;        /* scroll even when the position is already visible */
  VmWord styleSheet;   /* set by the host: HSSH for a new view; 0 preset */
  VmWord viewOptions;  /* set by the host: options of a new view; 0 preset */
  VmWord origin;       /* HTAG of the element the request comes from, or 0 */
} VmShowPlaceRecord;

/* VM_EV_SHOW_GRAPHIC: the graphic to show. The host may set the flags, the scroll offsets and an
 * overview window, and answers the window in which to show the graphic, or 0. */
typedef struct VmShowGraphicRecord {
  VmWord height;     /* pixels, scaled by the zoom */
  VmWord width;      /* pixels, scaled by the zoom */
  VmWord viewFlags;  /* set by the host; 0 preset */
  VmWord zoom;       /* 256 natural size; 0 when no zoom was asked */
  VmWord x;          /* set by the host: horizontal scroll offset; 0 preset */
  VmWord y;          /* set by the host: vertical scroll offset; 0 preset */
  VmWord overview;   /* set by the host: window for an overview; 0 preset */
} VmShowGraphicRecord;

/* Host-drawn objects. A notation handler is a record of VM_NOTATION_HANDLER_WORDS words given to
 * VmRegisterNotationHandler (copied: the host may discard it): word 0 the format name, word 1 user
 * data, words 2 to 20 procedures, each of which may be 0 (the operation is then skipped). Every
 * procedure is called with word arguments and answers a word (ignored where none is asked). The
 * object is the host's answer of word 2 or 3, the placement object that of word 5, 6 or 7. */
enum {
  VM_NH_FORMAT = 0,            /* const char* format name */
  VM_NH_USER_DATA = 1,         /* passed to words 2 and 3 */
  VM_NH_CREATE_FOR_ENTITY = 2, /* (HENT, user data, VmHostSize*, mask path or 0) -> object */
  VM_NH_CREATE_FOR_ELEMENT = 3,/* (HTAG, user data, VmHostSize*) -> object */
  VM_NH_DESTROY = 4,           /* (object) */
  VM_NH_PLACE_IN_TEXT = 5,     /* (object, window, VmHostSize*) -> placement object */
  VM_NH_PLACE_FOR_PRINT = 6,   /* (object, printer DC, VmHostSize* in printer pixels) -> placement object */
  VM_NH_PLACE = 7,             /* (object, window, VmHostSize*) -> placement object */
  VM_NH_UNPLACE = 8,           /* (placement object) */
  VM_NH_PAINT = 9,             /* (VmHostDevice*, VmHostRect*, highlighted) */
  VM_NH_PLACED_AT = 10,        /* (VmHostDevice* without DC, VmHostRect*) */
  VM_NH_PAINT_SCALED = 11,     /* (VmHostDevice*, VmHostRect* of the target) */
  VM_NH_PRINT = 12,            /* (VmHostDevice* without window, VmHostRect*) */
  VM_NH_HIDDEN = 13,           /* (placement object) */
  VM_NH_SET_WIDTH = 14,        /* (placement object, VmHostWidth*) */
  VM_NH_SET_HEIGHT = 15,       /* (placement object, VmHostHeight*) */
  VM_NH_RESET_SIZE = 16,       /* (placement object, VmHostReset*) */
  VM_NH_PALETTE_CHANGED = 17,  /* (placement object, palette) */
  VM_NH_PALETTE = 18,          /* (placement object) -> palette or 0 */
  VM_NH_DEVICE_BITMAP = 19,    /* (placement object, DC, palette) -> bitmap or 0 */
  VM_NH_RELEASE_BITMAP = 20,   /* (placement object, bitmap) */
  VM_NOTATION_HANDLER_WORDS = 21
};

/* Sizes asked and answered: in (64, 8, 64, 0) for a new object, a graphic's natural sizes for a
 * placement; out the host's. Widths and heights are kept within 1..32767, descents within the
 * height. */
typedef struct VmHostSize {
  int32_t width;
  int32_t minWidth;
  int32_t height;
  int32_t descent;
} VmHostSize;

typedef struct VmHostDevice {
  VmWord placement; /* the placement object */
  VmHWnd window;    /* 0 for print */
  int32_t width;    /* the device's extent */
  int32_t height;
  VmHDC dc;         /* 0 for VM_NH_PLACED_AT */
} VmHostDevice;

typedef struct VmHostRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
} VmHostRect;

/* VM_NH_SET_WIDTH: the requested width in, width and height out; VM_NH_SET_HEIGHT likewise. */
typedef struct VmHostWidth {
  int32_t requested;
  int32_t width;
  int32_t height;
} VmHostWidth;
typedef VmHostWidth VmHostHeight;

typedef struct VmHostReset {
  int32_t naturalWidth;
  int32_t naturalHeight;
  int32_t width; /* in the current, out the new */
  int32_t height;
} VmHostReset;

/* VM_EV_HOST_OBJECT_PLACE: the surrounding text's font in (0 without one), the placement's sizes
 * out (preset to 0). */
typedef struct VmHostPlaceRecord {
  VmWord fontAscent;
  VmWord fontDescent;
  VmWord font;
  VmWord width;
  VmWord minWidth;
  VmWord ascent; /* height above the baseline */
  VmWord descent;
} VmHostPlaceRecord;

/* VM_EV_HOST_OBJECT_SIZE: the request (the natural width for a reset) and the current sizes in,
 * the new sizes out. */
typedef struct VmHostSizeRecord {
  VmWord requested;
  VmWord width;
  VmWord ascent;
  VmWord descent;
} VmHostSizeRecord;

/* VM_EV_HOST_OBJECT_PAINT and VM_EV_HOST_OBJECT_MOVE pack a position as x * 65536 + y in 32 bits;
 * a hidden object moves to this value (x and y both -31000), sign-extended. */
#define VM_HOST_OBJECT_HIDDEN ((VmWord)(int32_t)0x86E786E8u)

/* The host view flag word: what a host asks of a view, given to VmOpenDocView, VmOpenTreeView,
 * VmShowGraphic and VmSetViewFlags and set in the viewOptions and viewFlags words of the
 * VM_EV_SHOW_PLACE and VM_EV_SHOW_GRAPHIC records. The view keeps the whole word and
 * VmGetViewFlags answers it unchanged; other bits do nothing. Every effect of each bit in a
 * document view (a graphic view takes the word as its own flags): */
enum {
  /* the hit-mark bar shows while two or more hits are marked, and a selection change then
   * repaints the whole window; setting or clearing the bit repaints the window */
  VM_VIEW_HIT_BAR = 0x0001,
  /* setting or clearing the bit lays the view out again */
  VM_VIEW_RELAYOUT_ON_CHANGE = 0x0002,
  /* two bits: the display's mode; at VmOpenDocView the mode of the plain display made (not of a
   * navigator display), and on every later setting the mode of the view's display */
  VM_VIEW_DISPLAY_MODE = 0x000C,
  /* hotspot outlines (of a graphic view's picture); in a document view setting or clearing the
   * bit repaints the window */
  VM_VIEW_OUTLINES = 0x0010,
  /* a graphic view's zooming keeps the window's centre; nothing in a document view */
  VM_VIEW_ZOOM_ABOUT_CENTRE = 0x0020,
  /* a graphic view's unforced zoom request pans instead; nothing in a document view */
  VM_VIEW_PAN_NOT_ZOOM = 0x0040,
  /* each jump, and each change of the view's document, records the place left in the navigation
   * history */
  VM_VIEW_HISTORY = 0x0080,
  /* dragging selects text, painted as the drag goes */
  VM_VIEW_DRAG_SELECT = 0x0100,
  /* a graphic view's hotspots are active; kept by a document view, which reads it nowhere yet */
  VM_VIEW_CLICK_CLEARS_REGION = 0x0200,
  /* every view: the host draws the vertical scroll bar, which the engine reports through
   * VM_EV_SCROLL_BARS (bar 0); cleared while the bar shows, the window's own bar takes over */
  VM_VIEW_HOST_VBAR = 0x0400,
  /* every view: the same for the horizontal scroll bar (bar 1) */
  VM_VIEW_HOST_HBAR = 0x0800,
  /* a jump that shows a range in this view does not select the range */
  VM_VIEW_NO_SELECT = 0x1000,
  /* the partner view's selection shows as marks; setting or clearing the bit lays the view out
   * again */
  VM_VIEW_PARTNER_HITS = 0x2000,
  /* at VmOpenDocView the display is attached without layout and VM_EV_VIEW_START_SET is raised
   * before the first layout, then the view is laid out and the window shown; whenever a layout
   * finds the whole document fits the window without a vertical bar, VM_EV_VIEW_START_SET reports
   * the content's width and height; in VM_EV_SHOW_PLACE's record, the new view lays its display
   * out as it attaches it (without the bit it does not) */
  VM_VIEW_REPORT_START = 0x4000,
  /* never reused to show a jump's target */
  VM_VIEW_NO_JUMPS = 0x8000
};

/* VmViewCommand's command codes. 0 to 9 act on the window's document view, made current, and
 * answer 0 when the window shows no document; any code not listed answers 0 and does nothing. */
enum {
  VM_VIEWCMD_TOP = 0,             /* go to position 0; answers 1 */
  VM_VIEWCMD_PAGE_UP = 1,         /* answers 1 */
  VM_VIEWCMD_LINE_UP = 2,         /* answers 1 */
  VM_VIEWCMD_LINE_DOWN = 3,       /* answers 1 */
  VM_VIEWCMD_PAGE_DOWN = 4,       /* answers 1 */
  VM_VIEWCMD_BOTTOM = 5,          /* go to the end of the document; answers 1 */
  VM_VIEWCMD_FIRST_HIT = 6,       /* answers 1 when there is a hit mark */
  VM_VIEWCMD_PREV_HIT = 7,        /* the same */
  VM_VIEWCMD_NEXT_HIT = 8,        /* the same */
  VM_VIEWCMD_LAST_HIT = 9,        /* the same */
  VM_VIEWCMD_HISTORY_BACK = 10,   /* also without a document view; 1 when a step was taken */
  VM_VIEWCMD_HISTORY_FORWARD = 11 /* the same */
};

/* The flags word of VM_EV_OPEN_ENTITY and VM_EV_RESOLVE_PUBLIC_ID: a 32-bit word the engine
 * presets to 0 and the host sets with a non-zero answer. Every effect of each bit: */
enum {
  /* the answer stays the host's: the engine hands it back with VM_EV_TEXT_RETURNED once done
   * with it (a text once read, a file name or a VmProcPair once taken, a public identifier's
   * resolution once copied) */
  VM_ANSWER_HOST_OWNED = 0x02,
  /* VM_EV_OPEN_ENTITY: the answer is the name of a file that holds the entity */
  VM_ANSWER_FILE_NAME = 0x04,
  /* VM_EV_OPEN_ENTITY: the answer is the address of a VmProcPair (below); with
   * VM_ANSWER_FILE_NAME the file name wins */
  VM_ANSWER_PROC_PAIR = 0x08,
  /* VM_EV_OPEN_ENTITY with VM_ANSWER_FILE_NAME: the file becomes the entity's local copy, used
   * without asking again */
  VM_ANSWER_REMEMBER = 0x10
};

/* VM_EV_OPEN_ENTITY answered with VM_ANSWER_PROC_PAIR: the address of this pair, the host's read
 * procedure (called as (data, address of a 32-bit length, address of a 32-bit more-to-come flag),
 * answering the address of its next block) and its data word. Both words are pointer-sized. */
typedef struct VmProcPair {
  VmWord procedure;
  VmWord data;
} VmProcPair;

/* VM_EV_SDATA_FONT: the SDATA font the host answers, preset by the engine and filled by the host.
 * The names need not end with a NUL within their 80 bytes. */
typedef struct VmSdataFontRecord {
  char face[80];
  char secondName[80];
  int32_t code;  /* its low byte is the character code */
  int32_t style; /* 1 or 2 bold; 0x10 roman, else 0x08 italic, else 0x04 upright (e) */
  int32_t size;  /* preset 100 */
} VmSdataFontRecord;

/* VM_EV_SET_CURSOR: where the mouse is and what lies under it, readable during the call only. */
typedef struct VmCursorRequest {
  VmWord x;
  VmWord y;
  VmWord w;
  VmWord hitKind;
  VmWord h;
} VmCursorRequest;

/* Parse progress and messages: the record a load's progress procedure receives for every
 * numbered parse message (0-51, and 54: a literal cut to its limit, a warning whose text is the
 * limit) and progress report (53), readable during the call only. Nine
 * VmWords in a fixed order; the two texts are addresses in their words, and -1 stays -1. The
 * procedure gets the user data of the load back unchanged and answers 0 to stop the parse. */
typedef struct VmParseRecord {
  VmWord flags;       /* 1 DTD phase, 2 message, 4 entity entered, 8 entity left,
                         16 DOCPARAM SYSTEM, 32 DOCPARAM PUBLIC; 0 (or 1): instance begins */
  VmWord location;    /* const char*: path of the innermost entity with an identifier (over
                         100 characters: the first 95 and "..."), "#TEXTENTITY", "#UNKNOWN" */
  VmWord severity;    /* 0 warning or progress, 1 error */
  VmWord position;    /* byte position in that entity; -1 for the open of a document */
  VmWord number;      /* message number, 53 for progress */
  VmWord text;        /* const char*: the message's argument (may be 0); else the location */
  VmWord valueA;      /* messages: value a; else 0 */
  VmWord valueB;      /* messages: value b; else 0 */
  VmWord docPosition; /* text position once the instance began; -1 before */
} VmParseRecord;

typedef int (*VmParseProc)(const VmParseRecord* record, VmWord userData);

/* VM_EV_CONDITION_FUNCTION: a function of a style or navigator condition that the engine does not
 * answer itself, readable during the call; the host may set giveBack. The host answers the text
 * of the function's value, or 0 for no value; the engine copies it and, when giveBack is set,
 * hands the answer back with VM_EV_TEXT_RETURNED. */
#define VM_CONDITION_MAX_ARGS 64
typedef struct VmConditionCall {
  VmWord argCount;                    /* arguments in args, at most VM_CONDITION_MAX_ARGS */
  VmWord args[VM_CONDITION_MAX_ARGS]; /* const char*: in the order written (the last 64) */
  VmWord element;                     /* HTAG of the element (for an entity reference, the
                                         element holding it) */
  VmWord entity;                      /* HENT of the entity referred to, or 0 */
  VmWord giveBack;                    /* set by the host; 0 preset */
} VmConditionCall;

/* VmEnumDtdElements, VmEnumDocElements: one element type, readable during the call only. The
 * arrays hold count entries: attribute names, declared-value codes and defaults (a VM_DEFAULT_*
 * code or the address of the default's text). */
typedef struct VmElementTypeRecord {
  VmWord name;          /* const char* */
  VmWord attrNames;     /* const char* const* */
  VmWord declaredValues;/* const VmWord* */
  VmWord defaults;      /* const VmWord* */
  VmWord count;
} VmElementTypeRecord;

/* VmEnumNavEntries: one title entry of a navigator, readable during the call only. */
typedef struct VmNavEntryRecord {
  VmWord body;      /* const char*: the BODY element name */
  VmWord qual;      /* const char*, or 0 for none */
  VmWord titlePath; /* const char*, or 0 for none */
  VmWord locate;    /* 0 or 1 */
} VmNavEntryRecord;

/* A text range, as selection and range enumerations pass it. */
typedef struct VmRangeRecord {
  VmWord start;
  VmWord length;
} VmRangeRecord;

/* VM_EV_TYPED_LINK: the link the element makes, readable during the call only. */
typedef struct VmTypedLinkRecord {
  VmWord attrName;  /* const char*: the attribute that holds the link */
  VmWord linkForm;  /* const char*: the form of the link */
  VmWord second;    /* const char*: the second text */
} VmTypedLinkRecord;

/* VM_EV_ELEMENT_TEXT and VM_EV_ENTITY_TEXT: the text the engine would show and the host's
 * answer. The host may set giveBack to a text of its own; the engine returns it through
 * VM_EV_TEXT_RETURNED when done with it. */
typedef struct VmTextRequestRecord {
  VmWord key;       /* const char*: the default text */
  VmWord giveBack;  /* set by the host; 0 preset */
} VmTextRequestRecord;

/* VM_EV_SHOW_TARGET: the range to show. */
typedef struct VmShowTargetRecord {
  VmWord doc;       /* HDOC */
  VmWord position;
  VmWord length;
} VmShowTargetRecord;

/* VM_EV_SCROLL_BARS: one scroll bar of a view. */
typedef struct VmScrollBarRecord {
  VmWord bar;       /* 0 vertical, 1 horizontal */
  VmWord position;
  VmWord page;
  VmWord maximum;   /* position, page and maximum all 0: hide the bar */
} VmScrollBarRecord;

/* Compiled documents through the host. A read procedure places up to count bytes from the file
   offset into the buffer and answers how many (0 to count); a last call with offset -1, no
   buffer and count 0 says that no more reads will come. A write procedure gets the bytes in
   order from offset 0; its answer is not used. An entity procedure may give an external entity
   other identifiers to save (each buffer 256 bytes, text and NUL): non-zero to use them. */
typedef int32_t (*VmCompiledReadProc)(VmWord hostData, int32_t offset, void* buffer, int32_t count);
typedef void (*VmCompiledWriteProc)(VmWord hostData, int32_t offset, const void* buffer,
                                    int32_t count);
typedef int32_t (*VmCompiledEntityProc)(VmWord hent, const char* name, char* systemId,
                                        char* publicId, VmWord hostData);

#ifdef __cplusplus
}

static_assert(sizeof(VmConditionCall) == 68 * sizeof(VmWord), "event record layout");
static_assert(offsetof(VmConditionCall, args) == 1 * sizeof(VmWord), "event record layout");
static_assert(offsetof(VmConditionCall, element) == 65 * sizeof(VmWord), "event record layout");
static_assert(offsetof(VmConditionCall, entity) == 66 * sizeof(VmWord), "event record layout");
static_assert(offsetof(VmConditionCall, giveBack) == 67 * sizeof(VmWord), "event record layout");
#endif

#if defined(__cplusplus)
static_assert(sizeof(VmElementTypeRecord) == 5 * sizeof(VmWord), "five words");
static_assert(sizeof(VmNavEntryRecord) == 4 * sizeof(VmWord), "four words");
static_assert(sizeof(VmRangeRecord) == 2 * sizeof(VmWord), "two words");
static_assert(sizeof(VmTypedLinkRecord) == 3 * sizeof(VmWord), "three words");
static_assert(sizeof(VmTextRequestRecord) == 2 * sizeof(VmWord), "two words");
static_assert(sizeof(VmShowTargetRecord) == 3 * sizeof(VmWord), "three words");
static_assert(sizeof(VmScrollBarRecord) == 4 * sizeof(VmWord), "four words");
static_assert(sizeof(VmCursorRequest) == 5 * sizeof(VmWord), "five words");
#else
_Static_assert(sizeof(VmElementTypeRecord) == 5 * sizeof(VmWord), "five words");
_Static_assert(sizeof(VmRangeRecord) == 2 * sizeof(VmWord), "two words");
_Static_assert(sizeof(VmTypedLinkRecord) == 3 * sizeof(VmWord), "three words");
_Static_assert(sizeof(VmTextRequestRecord) == 2 * sizeof(VmWord), "two words");
_Static_assert(sizeof(VmShowTargetRecord) == 3 * sizeof(VmWord), "three words");
_Static_assert(sizeof(VmScrollBarRecord) == 4 * sizeof(VmWord), "four words");
_Static_assert(sizeof(VmCursorRequest) == 5 * sizeof(VmWord), "five words");
#endif

/* The exported functions, generated from the export list. */
#include "VellumatExports.h"

#endif /* VELLUMAT_H */
