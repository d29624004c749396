// Saving a style sheet as a STYLESHEET document that the reader reads back.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/HashTable.h"
#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/OutSink.h"
#include "sgml/resources/StreamPut.h"
#include "style/GeneratedFormat.h"
#include "style/QualifiedStyle.h"
#include "style/SpacingValue.h"
#include "style/Style.h"
#include "style/StyleSheet.h"
#include "style/StyleTag.h"
#include "style/StyleValueNames.h"
#include "style/TextLine.h"
#include "style/ValueEscapes.h"

namespace vm {

namespace {

using namespace style_value_names;

// In the normalised form a sheet read back keeps, so a save of what was read is the same again.
constexpr std::string_view kSheetPublicId = "-//MEROK INFORMATION AB//DTD STYLESHEET V2.00//EN";

// The declarations a sheet older than version 2 carries for the elements its DTD lacked.
constexpr std::string_view kVersion0Declarations =
    "<!ELEMENT sheet (margins?)>\n<!ELEMENT margins EMPTY>\n<!ATTLIST margins\n"
    "\tleft CDATA #IMPLIED\n\tright CDATA #IMPLIED\n\ttop CDATA #IMPLIED\n"
    "\tbottom CDATA #IMPLIED>\n\n<!ELEMENT font-shadow EMPTY>\n<!ATTLIST font-shadow\n"
    "\tv NUMBER #REQUIRED>\n\n<!ELEMENT shadow-color EMPTY>\n<!ATTLIST shadow-color\n"
    "\tv CDATA #REQUIRED>\n";
static_assert(kVersion0Declarations.size() == 305);

constexpr const char* kOccurNames[] = {"First",     "Middle",     "Last",
                                       "Non-First", "Non-Middle", "Non-Last"};

// The name of a 1-based code; none for 0 or a code beyond the list.
template <size_t N>
const char* NameOf(unsigned code, const char* const (&names)[N]) {
  return code >= 1 && code <= N ? names[code - 1] : nullptr;
}

class SheetOut {
 public:
  SheetOut(OutSink& sink, const StyleCharNames* charNames, bool namedEscapes)
      : sink_(sink), chars_(charNames), named_(namedEscapes) {}

  SheetOut& operator<<(std::string_view text) {
    for (char c : text) sink_.PutChar(static_cast<uint8_t>(c));
    return *this;
  }
  SheetOut& operator<<(long value) { return *this << std::string_view(std::to_string(value)); }
  SheetOut& operator<<(int value) { return *this << static_cast<long>(value); }

  // Inside a double-quoted value: a double quote or an ampersand would end or start markup.
  SheetOut& Value(std::string_view text) {
    PutEscaped(sink_, text, "\"&", named_);
    return *this;
  }
  SheetOut& Value(const Atom* name) { return Value(name ? name->Text() : ""); }

  // A- and Z-TEXT, inside apostrophes; high bytes by their SDATA names when the sheet has them.
  void GeneratedText(std::string_view text) {
    for (char c : text) {
      uint8_t byte = static_cast<uint8_t>(c);
      if (c == '\'' || c == '&') {
        *this << EscapeOf(c, named_);
      } else if (byte >= 0x80) {
        const Atom* name = chars_ ? (*chars_)[byte - 0x80].Get() : nullptr;
        if (name) {
          *this << "&" << std::string_view(name->Text()) << ";";
        } else {
          *this << "&#" << static_cast<int>(byte) << ";";
        }
      } else {
        sink_.PutChar(byte);
      }
    }
  }

  // The qualifier of a QUAL-STYLE: every character that could end or start markup escaped.
  void Qualifier(std::string_view text) { PutEscaped(sink_, text, "\t\"&'", named_); }

  void Label(std::string_view label) {
    *this << "\n<!-- Background Label for Hardcopy -->\n<!ENTITY PrnBG ";
    // A plain literal is kept as written, but a double quote ends it and a percent sign or a
    // character reference is read as markup: those labels go in a CDATA entity of references.
    bool plain = label.find_first_of("\"%") == std::string_view::npos &&
                 label.find("&#") == std::string_view::npos;
    if (plain) {
      *this << "\"" << label << "\">";
      return;
    }
    *this << "CDATA \"";
    for (char c : label) {
      if (c == '"') {
        *this << "&#34;";
      } else if (c == '%') {
        *this << "&#37;";
      } else if (c == '&') {
        *this << "&#38;";
      } else {
        sink_.PutChar(static_cast<uint8_t>(c));
      }
    }
    *this << "\">";
  }

 private:
  OutSink& sink_;
  const StyleCharNames* chars_;
  bool named_;  // the named escapes, else character references (see DeclaresNamedEscapes)
};

void PutName(SheetOut& out, std::string_view keyword, const Atom* name) {
  if (!name) return;
  out << "\n<" << keyword << " V=\"";
  out.Value(name) << "\">";
}

void PutEnum(SheetOut& out, std::string_view keyword, const char* name) {
  if (name) out << "\n<" << keyword << " V=" << std::string_view(name) << ">";
}

void PutSpacing(SheetOut& out, std::string_view keyword, uint16_t word) {
  uint16_t mode = SpcValueMode(word);
  if (mode == kSpcUnset) return;
  int32_t amount = SpcValueAmount(word);
  out << "\n<" << keyword << " V=\"";
  if (mode == kSpcRelative) out << (amount < 0 ? "-=" : "+=");
  out << static_cast<long>(mode == kSpcRelative ? std::labs(amount) : amount) << "\">";
}

void PutFormat(SheetOut& out, const Format& f, bool qualified = false) {
  PutName(out, "FONT-FAMILY", f.FontFamily());
  if (f.FontSize()) out << "\n<FONT-SIZE V=" << static_cast<int>(f.FontSize()) << ">";
  PutEnum(out, "FONT-SLANT", NameOf(f.FontSlant(), kSlants));
  PutEnum(out, "FONT-WEIGHT", NameOf(f.FontWeight() >> 2, kWeights));
  PutName(out, "FONT-COLOR", f.FontColor());
  PutName(out, "SHADOW-COLOR", f.ShadowColor());
  if (f.FontScale()) out << "\n<FONT-SCALE V=\"" << static_cast<int>(f.FontScale()) << "\">";
  if (uint8_t shadow = f.FontShadow()) {
    out << "\n<FONT-SHADOW V=\"" << (shadow >> 4) - 8 << " " << (shadow & 15) - 8 << "\">";
  }
  if (f.FontOffset() != Format::kNoOffset) {
    out << "\n<FONT-OFFS V=\"" << f.FontOffset() - Format::kNoOffset << "\">";
  }
  PutEnum(out, "JUSTIFY", NameOf(f.Justify() >> 4, kJustifies));
  if (f.Leading()) out << "\n<LEADING V=" << static_cast<int>(f.Leading()) << ">";
  if (f.SpaceAbove()) out << "\n<SPC-ABOVE V=\"" << static_cast<int>(f.SpaceAbove()) << "\">";
  PutSpacing(out, "SPC-LEFT", f.SpaceLeft());
  PutSpacing(out, "SPC-INDENT", f.SpaceIndent());
  PutSpacing(out, "SPC-RIGHT", f.SpaceRight());
  if (f.SpaceBelow()) out << "\n<SPC-BELOW V=\"" << static_cast<int>(f.SpaceBelow()) << "\">";
  // A qualified style is read with both breaks set, so there a cleared one is written as
  // cleared; elsewhere the reader starts from cleared breaks.
  if (f.BreakBefore()) out << "\n<BREAK-BEFORE>";
  else if (qualified) out << "\n<BREAK-BEFORE V=\"0\">";
  if (f.BreakAfter()) out << "\n<BREAK-AFTER>";
  else if (qualified) out << "\n<BREAK-AFTER V=\"0\">";
  PutEnum(out, "VISIBLE", NameOf(f.Visible() >> 6, kVisibles));
  PutName(out, "ICON", f.Icon());
  PutName(out, "WIDGET", f.Widget());
  PutEnum(out, "LINKSRC", NameOf(f.LinkSource(), kShowSuppress));
  PutEnum(out, "LINKDST", NameOf(f.LinkTarget() >> 2, kShowSuppress));
  PutEnum(out, "LINE", NameOf(f.Line() >> 4, kLines));
  if (f.ChangeBar()) out << "\n<CHANGEBAR>";
  PutEnum(out, "PRN-TYPE", NameOf(f.PrintType(), kPrintTypes));
  if (f.FormFeed()) out << "\n<PRN-FF V=\"1\">";
}

// The block first: it makes the part with both breaks clear and its BREAK- children restore
// them, so text and rule then land in a part whose breaks are right.
void PutPart(SheetOut& out, const GeneratedFormat* part, bool before) {
  if (!part) return;
  std::string_view element = before ? "BEFORE" : "AFTER";
  std::string_view letter = before ? "A" : "Z";
  if (!part->IsEmpty()) {
    out << "\n<" << element << ">";
    PutFormat(out, *part);
    out << "\n</" << element << ">";
  }
  if (std::optional<std::string> text = part->JoinText()) {
    out << "\n<" << letter << "-TEXT V='";
    out.GeneratedText(*text);
    out << "'>";
  }
  if (part->Rule()) {
    out << "\n<" << letter << "-RULER V=\"" << part->Rule() - 1 << "\">";
  }
}

void PutStyleFormat(SheetOut& out, const StyleFormat& f, bool qualified) {
  PutFormat(out, f, qualified);
  PutName(out, "PAGE-COLOR", f.PageColor());
  PutEnum(out, "TABLE", NameOf(f.TableKind(), kTables));
  PutEnum(out, "MATH", NameOf(f.MathKind(), kMaths));
  PutPart(out, f.Before(), true);
  PutPart(out, f.After(), false);
  if (f.Numbering()) {
    PutEnum(out, "AUTO-NUMB", NameOf(f.AutoNumber(), kAutoNumbers));
    if (f.NumberType()) {
      if (const char* name = NameOf(f.NumberType() + 1u, kNumberTypes))
        out << "\n<ANUMB-TYPE V=\"" << std::string_view(name) << "\">";
    }
  }
}

void PutStyle(SheetOut& out, const Style& style) {
  out << "\n\n<STYLE TAG=\"";
  out.Value(StyleMakeTag(style.GetElementName(), style.GetContext())) << "\"";
  if (const char* occur = NameOf(style.Occurrence(), kOccurNames))
    out << " OCCUR=" << std::string_view(occur);
  out << ">";
  PutStyleFormat(out, style, false);
  for (QualifiedStyle* q = style.FirstQualified(); q; q = q->Next()) {
    out << "\n\n<QUAL-STYLE QUAL=\"";
    out.Qualifier(q->Qualifier());
    out << "\">";
    PutStyleFormat(out, *q, true);
    out << "\n</QUAL-STYLE>";
  }
  out << "\n</STYLE>";
}

}  // namespace

void StyleSheet::WriteBody(OutSink& sink) const {
  SheetOut out(sink, charNames_.get(), namedEscapes_);
  out << "<!DOCTYPE STYLESHEET ";
  if (ExtId* id = documentId_.Get()) {
    StreamPutExtId(sink, id->GetSystemId(), id->GetPublicId());
  } else {
    out << "PUBLIC \"" << kSheetPublicId << "\"";
  }
  if (hardcopyLabel_ || version_ < 2) {
    out << "[\n";
    if (version_ < 2) out << kVersion0Declarations;
    if (hardcopyLabel_) out.Label(*hardcopyLabel_);
    out << "\n]";
  }
  out << ">\n\n<STYLESHEET";
  if (name_) {
    out << " NAME=\"";
    out.Value(*name_) << "\"";
  }
  if (dtdName_) {
    out << " DTD=\"";
    out.Value(*dtdName_) << "\"";
  }
  // Without it a re-read sheet would be version 0 and its next save would differ.
  if (version_ >= 2) out << " VERSION=\"2.00\"";
  out << ">";

  if (margins_[kTop] != kMarginUnset || margins_[kLeft] != kMarginUnset ||
      margins_[kRight] != kMarginUnset || margins_[kBottom] != kMarginUnset) {
    out << "\n\n<SHEET>\n<MARGINS";
    static constexpr std::pair<Margin, std::string_view> kOrder[] = {
        {kTop, "TOP"}, {kLeft, "LEFT"}, {kRight, "RIGHT"}, {kBottom, "BOTTOM"}};
    for (const auto& [which, keyword] : kOrder) {
      int64_t value = margins_[which];
      if (value == kMarginUnset) continue;
      int64_t magnitude = value < 0 ? -value : value;
      out << "\n  " << keyword << "=\"" << static_cast<long>(magnitude / 100);
      if (int hundredths = static_cast<int>(magnitude % 100)) {
        out << "." << (hundredths < 10 ? "0" : "") << hundredths;
      }
      if (value < 0) out << "%";
      out << "\"";
    }
    out << ">\n</SHEET>";
  }

  // Buckets in order, each from its last record to its first: a read inserts at the head of
  // the bucket, so it rebuilds the order written and a second save writes the same text.
  std::vector<const StyleList*> bucket;
  for (int b = 0; b < lists_.BucketCount(); ++b) {
    bucket.clear();
    for (HashRecord* r = lists_.BucketHead(b); r; r = r->NextInBucket())
      bucket.push_back(static_cast<const StyleList*>(r));
    for (auto list = bucket.rbegin(); list != bucket.rend(); ++list) {
      for (Style* style = (*list)->Last(); style; style = style->Prev()) PutStyle(out, *style);
    }
  }
  out << "\n\n</STYLESHEET>\n";
}

int StyleSheet::Write(OutSink* output) {
  std::unique_ptr<OutSink> own;
  if (!output && Entity()) {
    own = Entity()->OpenWrite();
    output = own.get();
  }
  if (!output || !output->IsOpen()) {
    ShowEngineMessage(kMsgCantSaveStyleSheet);
    return 0;
  }
  WriteBody(*output);
  bool written = !output->Failed();
  // Only a complete file replaces the old one; a given output is its owner's to close.
  if (own && own->Close() != 1) written = false;
  if (!written) {
    ShowEngineMessage(kMsgCantSaveStyleSheet);
    return 0;
  }
  return 1;
}

}  // namespace vm
