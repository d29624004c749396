/*
 * Writes a large Shift-JIS test document once and hands out its path on later calls. A seeded
 * generator drives each choice, from section sizes down to single trail bytes, and its state
 * passes by reference through the helpers, so adding or reordering a draw changes all the text
 * after it. Characters build runs, runs build paragraphs, and paragraphs fill sections written one
 * at a time to a partial file, which takes its final name only when complete.
 */
#include "DoubleByteDocument.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ChildProcess.h"

namespace bench {

namespace {

constexpr long long kTargetBytes = 10'000'000;

// A fixed-seed generator, so every run reads the same bytes.
class Numbers {
 public:
  uint32_t Next() {
    // Unsigned arithmetic wraps at 64 bits, as the recurrence needs. The result is the top 31
    // bits, since the low bits of such a generator repeat with short periods.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state_ >> 33);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint64_t state_ = 0x5EED;
};

// A trail byte: 0x40-0x7E or 0x80-0xFC.
unsigned char Trail(Numbers& numbers) {
  // The two ranges hold 63 and 125 values, so 188 are drawn as one stretch and those past 0x7E
  // move up one to skip 0x7F: draw 62 gives 0x7E, draw 63 gives 0x80, draw 187 gives 0xFC.
  int t = 0x40 + numbers.Below(0x7E - 0x40 + 1 + 0xFC - 0x80 + 1);
  if (t > 0x7E) t += 1;
  return static_cast<unsigned char>(t);
}

void AddCharacter(std::string& text, Numbers& numbers) {
  const int kind = numbers.Below(10);
  if (kind < 5) {  // a first-level kanji (rows 17 to 46 are fully assigned)
    // Lead bytes stop at 0x97, which keeps 0x98 as a lead byte for the rare word alone.
    text += static_cast<char>(0x89 + numbers.Below(0x97 - 0x89 + 1));
    text += static_cast<char>(Trail(numbers));
  } else if (kind < 8) {  // hiragana
    text += '\x82';
    text += static_cast<char>(0x9F + numbers.Below(0xF1 - 0x9F + 1));
  } else {  // katakana (no 0x7F)
    int t = 0x40 + numbers.Below(0x96 - 0x40);
    if (t >= 0x7F) t += 1;
    text += '\x83';
    text += static_cast<char>(t);
  }
}

const char* const kAsciiWords[] = {"ABS", "N", "30", "mm", "A4", "brake", "pad", "No.", "API"};

std::string Paragraph(Numbers& numbers, bool rare) {
  std::string text;
  const int runs = 6 + numbers.Below(20);
  for (int run = 0; run < runs; ++run) {
    const int kind = numbers.Below(10);
    if (kind < 7) {
      const int length = 1 + numbers.Below(8);
      for (int i = 0; i < length; ++i) AddCharacter(text, numbers);
    } else if (kind < 9) {
      // Sometimes straight after a character, sometimes after a blank.
      if (numbers.Below(2)) text += ' ';
      text += kAsciiWords[numbers.Below(sizeof kAsciiWords / sizeof *kAsciiWords)];
    } else {
      static const char* const kMarks[] = {"\x81\x41", "\x81\x42", "\x81\x75", "\x81\x76",
                                           "\x81\x69", "\x81\x6A", "\x83\x62"};
      text += kMarks[numbers.Below(7)];
    }
    // With 6 to 25 runs, runs / 2 lies between 3 and 12, so the word goes in exactly once, after a
    // whole run and never inside a character.
    if (rare && run == runs / 2) text += kDoubleByteRareWord;
  }
  return text;
}

}  // namespace

std::string EnsureDoubleByteDocument() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vm-bench-sjis.sgm";
  // A file already there is reused by its size alone, so after a change to the generator the old
  // one must be deleted by hand.
  if (FileSize(path) > 0) return path;
  std::printf("writing %s\n", path.c_str());
  // Writing under another name keeps an interrupted run from leaving a short file that the size
  // test above would accept.
  const std::string partial = path + ".part";
  FILE* file = std::fopen(partial.c_str(), "wb");
  if (!file) return {};
  std::string out =
      "<!DOCTYPE manual [\n"
      "<!ELEMENT manual - - (sect+)>\n"
      "<!ELEMENT sect - - (title, (para | note)+)>\n"
      "<!ATTLIST sect id ID #REQUIRED>\n"
      "<!ELEMENT (title | note) - - (#PCDATA)>\n"
      "<!ELEMENT para - - (#PCDATA | em)*>\n"
      "<!ELEMENT em - - (#PCDATA)>\n"
      "]>\n<manual>\n";
  Numbers numbers;
  long long written = 0;
  long long paragraphs = 0;
  // The size is checked between sections, so the file ends somewhat above the target, with its
  // last section whole.
  for (int sect = 0; written < kTargetBytes; ++sect) {
    out += "<sect id=s" + std::to_string(sect) + "><title>" + Paragraph(numbers, false) +
           "</title>\n";
    const int count = 5 + numbers.Below(20);
    for (int i = 0; i < count; ++i, ++paragraphs) {
      // The count runs on across sections and includes notes, so paragraphs 0, 997, 1994 and so on
      // carry the rare word.
      const bool rare = paragraphs % 997 == 0;
      if (numbers.Below(8) == 0) {
        out += "<note>" + Paragraph(numbers, rare) + "</note>\n";
      } else {
        out += "<para>" + Paragraph(numbers, rare) + "<em>" + Paragraph(numbers, false) +
               "</em>" + Paragraph(numbers, false) + "</para>\n";
      }
    }
    out += "</sect>\n";
    written += static_cast<long long>(std::fwrite(out.data(), 1, out.size(), file));
    out.clear();
  }
  out += "</manual>\n";
  std::fwrite(out.data(), 1, out.size(), file);
  // fclose writes out what is still buffered, so a full disk may show only here.
  const bool ok = std::fclose(file) == 0;
  if (!ok || std::rename(partial.c_str(), path.c_str()) != 0) return {};
  return path;
}

}  // namespace bench
