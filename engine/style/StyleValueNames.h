// The names a style sheet file writes for the coded values of its properties, in code order
// (code 1 is the first name): the reader looks codes up here and the writer writes them back.
#pragma once

namespace vm::style_value_names {

inline constexpr const char* kSlants[] = {"Roman", "Italic", "Emphas"};
inline constexpr const char* kWeights[] = {"Medium", "Bold"};
inline constexpr const char* kJustifies[] = {"Left", "Center", "Right"};
inline constexpr const char* kVisibles[] = {"Hide", "Show", "Query"};
inline constexpr const char* kAutoNumbers[] = {"Linear", "HZero", "HBlock", "HItem"};
inline constexpr const char* kNumberTypes[] = {"ARABIC",   "ALPHA-UP", "ALPHA-LW", "ROMAN-UP",
                                        "ROMAN-LW", "MISC1",    "MISC2",    "MISC3"};
inline constexpr const char* kTables[] = {"TBL",    "TBL-NL", "TBL-CALS", "ROW",    "CELL",
                                   "CELL-1", "CELL-2", "CELL-3",   "CELL-4", "CELL-5",
                                   "CELL-6", "CELL-7", "SQ-TBLCELL"};
inline constexpr const char* kMaths[] = {"Fraction", "Radical", "Radix", "Superior",
                                  "Inferior", "Above",   "Below"};
inline constexpr const char* kShowSuppress[] = {"Show", "Suppress"};
inline constexpr const char* kLines[] = {"Over", "Through", "Below"};
inline constexpr const char* kPrintTypes[] = {"LHEAD", "MHEAD", "RHEAD", "LFOOT",  "MFOOT",
                                       "RFOOT", "HEAD",  "FOOT",  "HEAD-1", "FOOT-1"};

}  // namespace vm::style_value_names
