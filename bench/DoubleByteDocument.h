// The generated Shift-JIS document of the double-byte parse and search benchmarks.
#pragma once

#include <string>

namespace bench {

// A word the document holds now and then and that no other text of it spells: two characters
// whose lead byte the rest of the text never uses. Where a character ending in trail byte 0x98
// meets an ASCII "A", the same bytes also appear across a character boundary, which a
// double-byte search must not count.
inline constexpr char kDoubleByteRareWord[] = "\x98\x41\x98\x42";

// The document at $TMPDIR/vm-bench-sjis.sgm (or /tmp), written when missing: about 10 MB,
// deterministic, valid against its own internal subset, its data a mix of Shift-JIS kanji, kana
// and punctuation (trail bytes such as "[", "\", "]" and "|" included) with ASCII words and
// digits. Empty when it could not be written.
std::string EnsureDoubleByteDocument();

}  // namespace bench
