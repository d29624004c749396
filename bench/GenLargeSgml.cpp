// gen_large_sgml: writes one large, valid, fully tagged SGML document for the parse benchmark.
//
// The output depends only on the fixed seed and the size asked for: the generator draws raw
// std::mt19937 words (whose sequence the standard fixes) and never a std distribution (whose
// results differ between libraries). The document is plain ASCII and valid against its own
// internal subset, so `onsgmls -s` accepts it silently with its implied SGML declaration. About
// half of it is markup (tags, attributes, comments, ignored sections, indentation), so the text
// of the parsed document stays well below the text store's 16 MB limit.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Every choice in the document comes from one stream of draws, so a new seed, or one draw added,
// removed or moved, changes everything written after it and makes timings on the new file no
// longer comparable with earlier ones.
constexpr uint32_t kSeed = 20261214;
constexpr size_t kDefaultSize = 32u << 20;
constexpr int kMaxDepth = 40;  // the parser's nesting limit is 48

// The generator below has to keep to these declarations: a tag, attribute or entity it writes must
// be declared here, and elements must come in the order their models give. The two parameter
// entities stand first because the content models use them. End tags are required for everything
// except br, which is EMPTY and so is written without one.
const char* const kSubset = R"(<!DOCTYPE doc [
<!ENTITY % inline "emph|strong|code|xref|ulink|quote|br">
<!ENTITY % block "para|list|dl|table|note|pre|div">
<!ENTITY prod "<emph>Vellum</emph> Engine">
<!ENTITY version "<code>4.2.1</code>">
<!ENTITY warn "<strong>Note:</strong> read this first">
<!ENTITY lt.txt CDATA "a < b & c > d">
<!ENTITY amp.txt CDATA "R&D">
<!ENTITY mdash SDATA "[mdash ]">
<!ENTITY copy SDATA "[copy  ]">
<!ENTITY hellip SDATA "[hellip]">
<!ELEMENT doc - - (front, body, appendix*)>
<!ATTLIST doc id ID #IMPLIED version CDATA "1.0" status (draft|review|final) draft>
<!ELEMENT front - - (title, author+, date?, abstract?)>
<!ELEMENT title - - (#PCDATA|emph|code)*>
<!ATTLIST title role NMTOKEN #IMPLIED>
<!ELEMENT author - - (#PCDATA)>
<!ATTLIST author email CDATA #IMPLIED>
<!ELEMENT date - - (#PCDATA)>
<!ELEMENT abstract - - (para+)>
<!ELEMENT body - - (sect+)>
<!ELEMENT appendix - - (title, (%block;)*)>
<!ATTLIST appendix id ID #REQUIRED>
<!ELEMENT sect - - (title, (%block;|sect)*)>
<!ATTLIST sect id ID #REQUIRED level NMTOKEN "1" class CDATA "normal"
  status (draft|review|final) final>
<!ELEMENT div - - ((%block;)*)>
<!ATTLIST div id ID #IMPLIED class CDATA #IMPLIED align (left|center|right) left>
<!ELEMENT para - - (#PCDATA|%inline;)*>
<!ATTLIST para id ID #IMPLIED class CDATA #IMPLIED role NMTOKEN "body"
  align (left|center|right) left>
<!ELEMENT emph - - (#PCDATA|code)*>
<!ATTLIST emph style (italic|bold|under) italic>
<!ELEMENT strong - - (#PCDATA)>
<!ELEMENT code - - (#PCDATA)>
<!ATTLIST code lang NMTOKEN "c">
<!ELEMENT xref - - (#PCDATA)>
<!ATTLIST xref linkend IDREF #REQUIRED kind (see|seealso) see>
<!ELEMENT ulink - - (#PCDATA)>
<!ATTLIST ulink url CDATA #REQUIRED>
<!ELEMENT quote - - (#PCDATA|emph|code)*>
<!ELEMENT br - O EMPTY>
<!ELEMENT list - - (item+)>
<!ATTLIST list type (bullet|number|plain) bullet id ID #IMPLIED>
<!ELEMENT item - - (para+)>
<!ATTLIST item id ID #IMPLIED mark NMTOKEN #IMPLIED>
<!ELEMENT dl - - (dt, dd)+>
<!ELEMENT dt - - (#PCDATA|emph|code)*>
<!ELEMENT dd - - (para+)>
<!ELEMENT table - - (row+)>
<!ATTLIST table id ID #IMPLIED frame (all|none|sides) all cols NMTOKEN "2">
<!ELEMENT row - - (cell+)>
<!ELEMENT cell - - (#PCDATA|%inline;)*>
<!ATTLIST cell align (left|center|right) left span NMTOKEN "1">
<!ELEMENT note - - (para+)>
<!ATTLIST note type (tip|warning|caution) tip>
<!ELEMENT pre - - (#PCDATA)>
<!ATTLIST pre lang NMTOKEN #IMPLIED>
]>
)";

// Plain lower-case words with no markup characters, so Words can write them unescaped. Adding or
// reordering entries changes the output, since the draw is taken modulo the length of this table.
const char* const kWords[] = {
    "engine", "document", "element", "parser", "manual", "section", "value", "table",
    "entity", "reference", "attribute", "content", "model", "text", "style", "sheet",
    "viewer", "index", "search", "record", "format", "output", "input", "stream",
    "the", "a", "of", "to", "and", "in", "is", "for", "with", "as", "on", "by",
    "large", "small", "quick", "careful", "plain", "marked", "nested", "valid",
    "page", "line", "word", "name", "mark", "node", "tree", "walk", "load", "save"};

// Writes the document from top to bottom in one pass, with no tree in memory. Text gathers in
// out_, and Flush moves it to the file. The depth passed down through Sect, Block and the block
// writers is the nesting depth of the element being written, counting doc as 1. It sets both the
// indentation and which inline elements still fit under kMaxDepth.
class Generator {
 public:
  explicit Generator(size_t target) : random_(kSeed), target_(target) { out_.reserve(1 << 20); }

  // The size is tested only between top-level sections, so the file runs past the target by the
  // rest of the last section and the closing parts. The test adds the buffered bytes to the
  // flushed ones. The file stays the caller's to close.
  void Run(std::FILE* file) {
    file_ = file;
    Put(kSubset);
    Put("<doc id=\"d0\" version=\"2.0\" status=\"final\">\n");
    // Must come before the first section, because it records the first IDs and OldId needs at
    // least one to choose from.
    Front();
    Put("<body>\n");
    while (written_ + out_.size() < target_) Sect(3, 1);
    Put("</body>\n");
    Appendix();
    Put("</doc>\n");
    // Put empties the buffer only once it holds 1 MiB, so the tail of the document is still in
    // memory here.
    Flush();
  }

 private:
  // The plain modulo gives the same result with every library; n must not be 0.
  uint32_t Draw(uint32_t n) { return static_cast<uint32_t>(random_() % n); }
  // Draw(100) gives 0 to 99, so Chance(60) is true for 0 to 59. It uses up one draw whichever way
  // it falls.
  bool Chance(uint32_t percent) { return Draw(100) < percent; }

  // Only Put checks the buffer's size. Code that appends to out_ directly relies on a later Put,
  // so the buffer can grow somewhat past 1 MiB.
  void Put(const std::string& text) {
    out_ += text;
    if (out_.size() >= (1u << 20)) Flush();
  }
  void Flush() {
    std::fwrite(out_.data(), 1, out_.size(), file_);
    written_ += out_.size();
    out_.clear();
  }
  void Indent(int depth) { out_.append(static_cast<size_t>(depth), ' '); }

  // One counter serves all kinds, so the numbers never repeat: a section may get s1 and its first
  // paragraph p2. The fixed IDs d0, abs1 and app1 start with letters that no caller passes as a
  // kind, which keeps them distinct.
  std::string NewId(char kind) {
    std::string id = kind + std::to_string(++idCount_);
    ids_.push_back(id);
    return id;
  }
  // An ID given earlier, so every IDREF resolves whatever the document's size.
  const std::string& OldId() {
    // Counts back from the newest ID, over at most the last 5000. With 10 IDs and a draw of 3 the
    // result is ids_[6]. The reference returned is good only until NewId next grows the vector, so
    // callers copy the text at once.
    uint32_t back = Draw(static_cast<uint32_t>(std::min<size_t>(ids_.size(), 5000)));
    return ids_[ids_.size() - 1 - back];
  }

  void Words(int count) {
    for (int i = 0; i < count; ++i) {
      if (i) out_ += ' ';
      out_ += kWords[Draw(sizeof kWords / sizeof *kWords)];
    }
  }

  void Front() {
    Put("<front>\n<title role=\"main\">The <emph>Large</emph> Benchmark <code>Manual</code></title>\n");
    Put("<author email=\"bench@example.org\">A. Writer</author>\n<date>2026-12-14</date>\n");
    Put("<abstract><para id=\"abs1\">This document is &prod; test input&mdash;nothing more.</para></abstract>\n");
    Put("</front>\n");
    // These IDs are written literally above, not through NewId, so they are recorded by hand to
    // become targets for xref.
    ids_.push_back("d0");
    ids_.push_back("abs1");
  }

  void Appendix() {
    Put("<appendix id=\"app1\"><title>Index</title>\n<para>See <xref linkend=\"d0\">the start</xref>.</para>\n</appendix>\n");
  }

  // Inline content of a para or cell: words, inline elements, references and markup that leaves
  // no text behind. `depth` is the depth of the element holding it.
  void Inline(int depth, int pieces) {
    // Each piece is one to five words, then one construct, then a newline. Draws 21 to 23 add
    // nothing, so about one piece in eight is words alone, as is one whose construct would nest
    // too deep.
    for (int i = 0; i < pieces; ++i) {
      Words(1 + static_cast<int>(Draw(5)));
      out_ += ' ';
      // Room for one more level. In a paragraph at depth 39 a child at 40 is allowed, while case
      // 1, which puts code inside emph, would reach 41 and is held back by its stricter test.
      bool deeper = depth < kMaxDepth;
      switch (Draw(24)) {
        case 0: if (deeper) { out_ += "<emph>"; Words(2); out_ += "</emph>"; } break;
        case 1: if (depth + 1 < kMaxDepth) { out_ += "<emph style=\"bold\">"; Words(1); out_ += " <code>x</code></emph>"; } break;
        case 2: if (deeper) { out_ += "<strong>"; Words(1); out_ += "</strong>"; } break;
        case 3: if (deeper) { out_ += "<code lang=\"cpp\">f" + std::to_string(Draw(900)) + "()</code>"; } break;
        case 4: if (deeper) { out_ += "<xref linkend=\"" + OldId() + "\" kind=\"seealso\">"; Words(1); out_ += "</xref>"; } break;
        case 5: if (deeper) { out_ += "<ulink url=\"http://example.org/doc/" + std::to_string(Draw(100000)) + ".html\">here</ulink>"; } break;
        case 6: if (deeper) { out_ += "<quote>"; Words(3); out_ += "</quote>"; } break;
        case 7: if (deeper) out_ += "<br>"; break;
        // The reference shows no tag here, but its replacement text holds an emph element, so it
        // needs a depth test like a written tag.
        case 8: if (depth + 1 < kMaxDepth) out_ += "&prod;"; break;
        case 9: if (depth + 1 < kMaxDepth) out_ += "&version;"; break;
        // A CDATA entity: its < and & arrive as data and open no element, so no depth test is
        // needed.
        case 10: out_ += "&lt.txt;"; break;
        case 11: out_ += "&amp.txt;"; break;
        case 12: out_ += "&mdash;"; break;
        case 13: out_ += "&copy;&hellip;"; break;
        case 14: out_ += "&#65;&#66;&#38;&#60;"; break;
        case 15: out_ += "<!-- a remark the reader never sees, kept for size " + std::to_string(Draw(1000)) + " -->"; break;
        case 16: out_ += "<?bench mark " + std::to_string(Draw(100)) + ">"; break;
        case 17: out_ += "<![ CDATA [ if (a < b && c) </x> ]]>"; break;
        // The inner section is there to exercise nesting: the first ]]> closes it and only the
        // second ends the ignored one. The para and emph inside are never opened, so depth does
        // not matter.
        case 18: out_ += "<![ IGNORE [ <para>dropped <emph>whole</emph></para> <![ INCLUDE [ also ]]> ]]>"; break;
        case 19: if (deeper) { out_ += "<![ INCLUDE [ <emph>kept</emph> ]]>"; } break;
        case 20: if (depth + 1 < kMaxDepth) out_ += "&warn;"; break;
        default: break;
      }
      out_ += '\n';
    }
  }

  // The ID is recorded before the content is written, so an xref inside the paragraph may point to
  // the paragraph itself.
  std::string ParaTag() {
    std::string tag = "<para";
    if (Chance(60)) tag += " id=\"" + NewId('p') + "\"";
    if (Chance(40)) tag += " class=\"c" + std::to_string(Draw(5000)) + "\"";
    if (Chance(25)) tag += " role=\"r-" + std::to_string(Draw(40)) + "\"";
    if (Chance(15)) tag += " align=\"center\"";
    return tag + ">";
  }

  void Para(int depth) {
    Indent(depth);
    Put(ParaTag());
    Inline(depth, 2 + static_cast<int>(Draw(6)));
    Indent(depth);
    Put("</para>\n");
  }

  void List(int depth) {
    Indent(depth);
    // NewId runs only when the numbered form is chosen, so a plain list uses up no ID.
    Put(Chance(50) ? "<list type=\"number\" id=\"" + NewId('l') + "\">\n" : std::string("<list>\n"));
    for (int n = 1 + static_cast<int>(Draw(4)); n > 0; --n) {
      Indent(depth + 1);
      Put("<item mark=\"m" + std::to_string(Draw(20)) + "\">\n");
      Para(depth + 2);
      Indent(depth + 1);
      Put("</item>\n");
    }
    Indent(depth);
    Put("</list>\n");
  }

  void Dl(int depth) {
    Indent(depth);
    Put("<dl>\n");
    for (int n = 1 + static_cast<int>(Draw(3)); n > 0; --n) {
      Indent(depth + 1);
      out_ += "<dt>";
      Words(2);
      out_ += " <code>t" + std::to_string(Draw(300)) + "</code></dt>\n";
      Indent(depth + 1);
      Put("<dd>\n");
      Para(depth + 2);
      Indent(depth + 1);
      Put("</dd>\n");
    }
    Indent(depth);
    Put("</dl>\n");
  }

  void Table(int depth) {
    Indent(depth);
    Put("<table id=\"" + NewId('t') + "\" frame=\"sides\" cols=\"3\">\n");
    for (int r = 1 + static_cast<int>(Draw(5)); r > 0; --r) {
      Indent(depth + 1);
      out_ += "<row>";
      // Three cells in each row agree with cols="3" above. They hold only words or a number, so
      // the cells, two levels below the table, need no depth test.
      for (int c = 0; c < 3; ++c) {
        out_ += c == 1 ? "<cell align=\"right\">" : "<cell>";
        if (c == 1) out_ += std::to_string(Draw(100000));
        else Words(1 + static_cast<int>(Draw(3)));
        out_ += "</cell>";
      }
      Put("</row>\n");
    }
    Indent(depth);
    Put("</table>\n");
  }

  void Note(int depth) {
    Indent(depth);
    Put("<note type=\"warning\">\n");
    Para(depth + 1);
    Indent(depth);
    Put("</note>\n");
  }

  // Takes no depth because it holds only text; Block indents the opening tag. The lines inside are
  // not indented, since spaces there would be part of the content.
  void Pre() {
    out_ += "<pre lang=\"sh\">";
    for (int n = 1 + static_cast<int>(Draw(4)); n > 0; --n) {
      out_ += "$ run --step ";
      out_ += std::to_string(Draw(64));
      out_ += '\n';
    }
    Put("</pre>\n");
  }

  // A chain of divisions; now and then one that reaches the nesting limit.
  void Div(int depth) {
    // The bottom is the depth of the paragraph, and the divisions fill the levels above it. From
    // depth 4 with a draw of 2 it is 7: divisions at 4, 5 and 6, paragraph at 7. Capping it at 39
    // leaves the paragraph room for one inline level.
    int bottom = Chance(5) ? kMaxDepth - 1 : std::min(kMaxDepth - 1, depth + 1 + static_cast<int>(Draw(4)));
    int level = depth;
    for (; level < bottom; ++level) {
      Indent(level);
      Put(Chance(30) ? "<div id=\"" + NewId('v') + "\" class=\"box\">\n" : std::string("<div align=\"right\">\n"));
    }
    Para(level);
    // The test uses the old value and the body the lowered one, so from 7 it closes 6, 5 and 4,
    // each at the indentation of its opening tag.
    while (level-- > depth) {
      Indent(level);
      Put("</div>\n");
    }
  }

  void Block(int depth) {
    // Draws 9 to 19 fall to the default, so 11 blocks in 20 are plain paragraphs, 2 in 20 are
    // lists and each other case is 1 in 20.
    switch (Draw(20)) {
      case 0: case 1: List(depth); break;
      case 2: Dl(depth); break;
      case 3: Table(depth); break;
      case 4: Note(depth); break;
      case 5: Indent(depth); Pre(); break;
      case 6: Div(depth); break;
      case 7:
        Indent(depth);
        Put("<!-- between blocks -->\n");
        Indent(depth);
        // No element has the ID "gone". The reference does no harm only because the ignored
        // section is dropped before IDREFs are checked.
        Put("<![ IGNORE [ <para>an old paragraph <xref linkend=\"gone\">gone</xref></para> ]]>\n");
        break;
      case 8: Indent(depth); Put("<?bench block>\n"); break;
      default: Para(depth); break;
    }
  }

  // Depth is always level + 2. Level stops at 4, so the deepest section is at depth 6 and its
  // blocks at 7, far below the limit; only Div goes near it.
  void Sect(int depth, int level) {
    Indent(depth);
    std::string tag = "<sect id=\"" + NewId('s') + "\" level=\"" + std::to_string(level) + "\"";
    if (Chance(30)) tag += " class=\"topic-" + std::to_string(Draw(200)) + "\"";
    if (Chance(20)) tag += " status=\"review\"";
    Put(tag + ">\n");
    Indent(depth + 1);
    out_ += "<title>";
    Words(3);
    Put("</title>\n");
    for (int n = 3 + static_cast<int>(Draw(10)); n > 0; --n) Block(depth + 1);
    // Subsections come after all the section's own blocks. Without the level test the recursion
    // would have no fixed bound.
    if (level < 4 && Chance(45)) {
      for (int n = 1 + static_cast<int>(Draw(3)); n > 0; --n) Sect(depth + 1, level + 1);
    }
    Indent(depth);
    Put("</sect>\n");
  }

  std::mt19937 random_;
  size_t target_;
  std::FILE* file_ = nullptr;
  std::string out_;
  // Bytes already handed to the file; the document's length so far is this plus out_.size().
  size_t written_ = 0;
  unsigned idCount_ = 0;
  std::vector<std::string> ids_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: gen_large_sgml OUTPUT [MEGABYTES]\n");
    return 2;
  }
  size_t target = argc == 3 ? static_cast<size_t>(std::strtoul(argv[2], nullptr, 10)) << 20 : kDefaultSize;
  // Binary mode keeps each newline a single byte, so the file is the same on every platform.
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  Generator(target).Run(file);
  // Output still held by stdio is written at this point, so an error such as a full disk may first
  // show here.
  if (std::fclose(file) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
