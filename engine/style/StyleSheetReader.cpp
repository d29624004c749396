// Reading a parsed STYLESHEET document into a style sheet.
#include <cstring>
#include <string>

#include "core/Reentry.h"
#include "core/StrRoutines.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/Entity.h"
#include "sgml/model/SgmlDoc.h"
#include "sgml/model/TextMark.h"
#include "sgml/resources/ExtId.h"
#include "style/FontShadow.h"
#include "style/GeneratedFormat.h"
#include "style/QualifiedStyle.h"
#include "style/Style.h"
#include "style/StyleKeywords.h"
#include "style/StylePropTypes.h"
#include "style/StyleSheet.h"
#include "style/StyleValueNames.h"
#include "style/StyleValues.h"
#include "style/ValueEscapes.h"
#include "style/WrittenChildren.h"

namespace vm {

namespace {

using namespace style_value_names;

// The 1-based place of the text among the names (case-blind), 0 for none of them.
template <size_t N>
uint8_t EnumCode(const char* text, const char* const (&names)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (StrCmpI(text, names[i]) == 0) return static_cast<uint8_t>(i + 1);
  return 0;
}


// Callers pass the 64-bit number here before casting it, so a value too large for a byte or a
// 16-bit field is refused instead of being cut down to a wrong one.
bool InRange(int64_t n, int64_t low, int64_t high) { return n >= low && n <= high; }

// Font offsets -7..8 are stored as (n + 7) & 15, so 8 wraps to nibble 15 as files expect.
bool ReadOffset(const char* value, uint8_t& nibble) {
  // V="-7" gives nibble 0, V="0" gives 7 and V="8" gives 15. The nibble is written only on
  // success, so a caller must not use it after false.
  int64_t n = ReadDecimal(value);
  if (!InRange(n, -7, 8)) return false;
  nibble = static_cast<uint8_t>((n + 7) & 15);
  return true;
}

// A- and Z- keywords act on a part: an unset value makes none, and a part that says nothing
// afterwards goes again.
template <typename Set>
void EditPart(StyleFormat& format, bool before, bool unset, Set set) {
  // An unset value still reaches set when the part exists, because there it has an earlier setting
  // to clear. That clearing may leave the part with nothing in it, which is why the drop comes
  // after set.
  if (unset && !(before ? format.Before() : format.After())) return;
  set(*(before ? format.EnsureBefore() : format.EnsureAfter()));
  if (before) {
    format.DropEmptyBefore();
  } else {
    format.DropEmptyAfter();
  }
}

// Relies on the A- codes forming one run up to kKwARuler and the Z- codes a second run in the same
// order, so that subtracting the base gives the same case for both. The code kKwZFontFamily + 8,
// for example, lands on case 8, TEXT. The caller has already checked that the code lies in these
// runs.
void ApplyPartKeyword(StyleFormat& format, uint8_t code, const char* value) {
  bool before = code <= kKwARuler;
  uint8_t base = before ? kKwAFontFamily : kKwZFontFamily;
  switch (code - base) {
    case 0:  // FONT-FAMILY
      EditPart(format, before, false, [value](GeneratedFormat& p) { p.SetFontFamily(value); });
      break;
    case 1: {  // FONT-SIZE
      int64_t n = ReadDecimal(value);
      // Returning before EditPart means a bad size neither creates a part nor changes one that
      // exists.
      if (!InRange(n, kSmallestFontSize, 255)) return;
      EditPart(format, before, false,
               [n](GeneratedFormat& p) { p.SetFontSize(static_cast<uint8_t>(n)); });
      break;
    }
    case 2: {  // FONT-SLANT
      uint8_t slant = EnumCode(value, kSlants);
      EditPart(format, before, slant == 0, [slant](GeneratedFormat& p) { p.SetFontSlant(slant); });
      break;
    }
    case 3: {  // FONT-WEIGHT
      // The code sits two bits up in the stored value: the second name gives 2, stored as 8, and
      // the writer shifts it back down. An unknown name gives 0, which clears the weight of an
      // existing part.
      uint8_t weight = static_cast<uint8_t>(EnumCode(value, kWeights) << 2);
      EditPart(format, before, weight == 0,
               [weight](GeneratedFormat& p) { p.SetFontWeight(weight); });
      break;
    }
    case 4:  // FONT-COLOR
      EditPart(format, before, false, [value](GeneratedFormat& p) { p.SetFontColor(value); });
      break;
    case 5: {  // FONT-SCALE
      int64_t n = ReadDecimal(value);
      if (!InRange(n, INT16_MIN, INT16_MAX)) return;
      // A scale of 0 stands for no scale, so it can clear an earlier one but never creates a part.
      EditPart(format, before, n == 0,
               [n](GeneratedFormat& p) { p.SetFontScale(static_cast<int16_t>(n)); });
      break;
    }
    case 6: {  // FONT-OFFS
      uint8_t nibble;
      if (!ReadOffset(value, nibble)) return;
      EditPart(format, before, nibble == Format::kNoOffset,
               [nibble](GeneratedFormat& p) { p.SetFontOffset(nibble); });
      break;
    }
    case 7:  // ICON: parts show no icons
      break;
    case 8:  // TEXT
      EditPart(format, before, !*value, [value](GeneratedFormat& p) { p.SetText(value); });
      break;
    case 9: {  // RULER
      int64_t n = ReadDecimal(value);
      if (!InRange(n, 0, 254)) return;
      // Stored one higher so that 0 can mean no rule: V="0" becomes 1 and V="254" becomes 255, the
      // most a byte holds. The writer subtracts the one again.
      EditPart(format, before, false,
               [n](GeneratedFormat& p) { p.SetRule(static_cast<uint8_t>(n + 1)); });
      break;
    }
    default:
      break;
  }
}

// A missing V reads as an empty string, so the code that compares or parses the value never meets
// a null pointer.
const char* ValueOf(const ElemNode* element) {
  const char* value = element->GetAttr("V");
  return value ? value : "";
}

// The match is on the exact text, so an empty value or "00" sets the break.
bool ClearsBreak(const char* value) { return std::strcmp(value, "0") == 0; }

}  // namespace

StyleSheet::StyleSheet(SgmlDoc* document)
    : EntityResource(document ? document->Entity() : nullptr) {
  if (document) ReadHeader(document);
}

// The sheet is returned whether or not its document could be loaded. After a failed load it has no
// rules and read_ is false.
CountedRef<StyleSheet> StyleSheet::StyleSheetFromEntity(ExtId* entity) {
  CountedRef<StyleSheet> sheet = MakeCounted<StyleSheet>(entity);
  sheet->Replace(sheet->LoadAgain());
  return sheet;
}

bool StyleSheet::Reload() {
  // Reading raises host events: the sheet is held across them, and one the host let go of
  // meanwhile (closing) keeps its rules and answers failure.
  CountedRef<StyleSheet> held = CountedRef<StyleSheet>::Share(this);
  CountedRef<SgmlDoc> document = LoadAgain();
  if (IsClosing(this)) return false;
  // Taken from the document now, since the replacement may run only later. True means the document
  // has a root, not that the new rules are in place or that the root is a STYLESHEET. A failed
  // load still goes on to Replace, which then empties the sheet.
  const bool loaded = document && document->Root();
  // Reading the document frees nothing; replacing the rules and icons frees what a frame beneath
  // a host call may be formatting with, so from inside one it waits for the outermost frame.
  if (TeardownsWait())
    RunWhenSafe([held, document] { held->Replace(document); });
  else
    Replace(document);
  return loaded;
}

// A sheet without an entity has nowhere to load from and gets an empty reference, which Replace
// treats as nothing to read.
CountedRef<SgmlDoc> StyleSheet::LoadAgain() {
  return Entity() ? CurrentStyleHost().LoadEntityDocument(Entity()) : CountedRef<SgmlDoc>();
}

// Styles and icons must go first, because ReadHeader only adds to them and would otherwise merge
// the new document into the old rules.
void StyleSheet::Replace(const CountedRef<SgmlDoc>& document) {
  lists_.Clear();
  icons_.DeleteAll();
  read_ = false;
  if (!document || !document->Root()) return;
  ReadHeader(document.Get());
  // ReadBody makes the same case-sensitive test, so a document with another root can still supply
  // header fields but gives no styles and leaves read_ false.
  read_ = std::strcmp(document->Root()->TypeNameText(), "STYLESHEET") == 0;
}

void StyleSheet::SetDocumentId(ExtId* id) { documentId_ = CountedRef<ExtId>::Share(id); }

void StyleSheet::ReadHeader(SgmlDoc* document) {
  dtdName_.reset();
  name_.reset();
  hardcopyLabel_.reset();
  documentId_.Reset();
  charNames_.reset();

  if (const ElemNode* root = document->Root()) {
    SetDtdName(root->GetAttr("DTD"));
    SetName(root->GetAttr("NAME"));
    const char* version = root->GetAttr("VERSION");
    // The versions are compared as text: "2.00" and "2.10" give 2, while "1.00" or no attribute
    // gives 0. Below 2 the writer adds the declarations for the newer elements and leaves out
    // VERSION.
    version_ = version && std::strcmp(version, "2.00") >= 0 ? 2 : 0;
  }
  if (vm::Entity* label = document->FindEntityExact("PrnBG"); label && label->GetText()) {
    // A plain label is kept as written, so files that escaped a double quote as "&Q;" carry
    // those three characters; a CDATA label is already decoded.
    std::string text = label->GetText();
    if (label->GetType() == 0) {
      // Each replacement shrinks three characters to one, so the search resumes at at + 1, just
      // past the new quote. The text a&Q;b becomes a"b.
      for (size_t at = text.find("&Q;"); at != std::string::npos; at = text.find("&Q;", at + 1))
        text.replace(at, 3, "\"");
    }
    hardcopyLabel_ = std::move(text);
  }
  // The document-type identifier: a saved sheet names its DTD, never itself. One known only
  // through a catalog's DOCTYPE entry, or by a blank public identifier alone, has nothing to
  // write and counts as none.
  if (ExtId* dtd = document->DtdId()) {
    const char* publicId = dtd->GetPublicId();
    const char* systemId = dtd->GetSystemId();
    if ((publicId && *publicId) || (systemId && *systemId)) SetDocumentId(dtd);
    // Looked up even when the identifier was not kept above. The writer uses this table to name
    // the bytes from 0x80 up in A-TEXT and Z-TEXT.
    charNames_ = CurrentStyleHost().CharNamesFor(dtd, document);
  }
  // A save without a document type names the shipped DTD, which declares the named escapes.
  namedEscapes_ = !documentId_ || DeclaresNamedEscapes(*document);
  if (const ElemNode* root = document->Root()) ReadBody(root);

  // Icons are the external entities that have a notation and an SSHTYPE of ICON. The document
  // itself keeps the position of this walk, so nothing inside the loop may start another one with
  // FirstEntity.
  for (vm::Entity* e = document->FirstEntity(); e; e = document->NextEntity()) {
    ExtId* id = e->GetExtId();
    if (!id || !e->GetNotation()) continue;
    const char* kind = EntityDataAttr(e, "SSHTYPE");
    if (!kind || StrCmpI(kind, "ICON") != 0) continue;
    CountedRef<ExtId> mask;
    // The mask is optional: a name that matches no entity, or one without an external identifier,
    // still gives an icon, only without a mask.
    if (const char* maskName = EntityDataAttr(e, "MASK")) {
      vm::Entity* maskEntity = document->FindEntity(maskName);
      if (maskEntity && maskEntity->GetExtId())
        mask = CountedRef<ExtId>::Share(maskEntity->GetExtId());
    }
    AddIcon(std::make_unique<IconDef>(CountedRef<ExtId>::Share(id), std::move(mask)));
  }
}

void StyleSheet::ReadBody(const ElemNode* element) {
  if (std::strcmp(element->TypeNameText(), "STYLESHEET") != 0) return;
  ForEachWrittenChild(element, [&](const ElemNode* child) {
    const char* name = child->TypeNameText();
    if (std::strcmp(name, "STYLE") == 0) {
      const char* tag = child->GetAttr("TAG");
      if (!tag) return;
      uint8_t occurrence = OccurCode(child->GetAttr("OCCUR"));
      // A second STYLE element with the same tag and occurrence adds to the style already there,
      // its later values overriding earlier ones. Only a new style has its breaks cleared, so
      // breaks read from the first element survive the second.
      Style* style = FindStyleByTag(tag, occurrence);
      if (!style) {
        style = new Style(tag, occurrence);
        style->SetBreakBefore(0);
        style->SetBreakAfter(0);
        // Reading goes on with the pointer AddStyle returns, not with the one passed in.
        style = AddStyle(style);
      }
      ReadStyleProps(child, style);
    } else if (std::strcmp(name, "SHEET") == 0) {
      ForEachWrittenChild(child, [&](const ElemNode* m) {
        if (std::strcmp(m->TypeNameText(), "MARGINS") != 0) return;
        SetMargin(kTop, ReadMargin(m, "TOP"));
        SetMargin(kLeft, ReadMargin(m, "LEFT"));
        SetMargin(kRight, ReadMargin(m, "RIGHT"));
        SetMargin(kBottom, ReadMargin(m, "BOTTOM"));
      });
    }
  });
}

// Children are applied in document order, so the last of several settings for one property wins.
// Elements that are not style keywords are skipped.
void StyleSheet::ReadStyleProps(const ElemNode* element, Style* style) {
  ForEachWrittenChild(element, [&](const ElemNode* child) {
    uint8_t code = FindStyleKeyword(child->TypeNameText());
    if (code == 0) return;
    if (code == kKwAttrStyle) {
      const char* attr = child->GetAttr("ATTR");
      const char* val = child->GetAttr("VAL");
      if (!attr || !val) return;
      std::string qualifier;
      // ATTR-STYLE is turned into the qualifier text that QUAL-STYLE spells out, so both share one
      // lookup and are saved as QUAL-STYLE. With ATTR="type", IMPLIED gives NOT [type], NOT
      // IMPLIED gives [type], and VAL="x" gives [type]="x".
      if (StrCmpI(val, "IMPLIED") == 0) {
        qualifier = std::string("NOT [") + attr + "]";
      } else if (StrCmpI(val, "NOT IMPLIED") == 0) {
        qualifier = std::string("[") + attr + "]";
      } else {
        bool quote = std::strchr(val, '"') != nullptr;
        bool apostrophe = std::strchr(val, '\'') != nullptr;
        // The value has to stand between delimiters it does not contain. One holding only double
        // quotes is put in apostrophes; one holding both kinds cannot be written, so the whole
        // element is skipped.
        if (quote && apostrophe) return;
        char delimiter = quote ? '\'' : '"';
        qualifier = std::string("[") + attr + "]=" + delimiter + val + delimiter;
      }
      if (QualifiedStyle* q = style->GetQualified(qualifier)) ReadQualProps(child, q);
    } else if (code == kKwQualStyle) {
      const char* qual = child->GetAttr("QUAL");
      if (!qual) return;
      if (QualifiedStyle* q = style->GetQualified(qual)) ReadQualProps(child, q);
    } else {
      ApplyStyleProp(style, code, ValueOf(child), child);
    }
  });
}

void StyleSheet::ReadQualProps(const ElemNode* element, QualifiedStyle* qualified) {
  ForEachWrittenChild(element, [&](const ElemNode* child) {
    uint8_t code = FindStyleKeyword(child->TypeNameText());
    // Qualified styles do not nest: a qualifier element inside another is ignored with everything
    // in it.
    if (code == 0 || code == kKwAttrStyle || code == kKwQualStyle) return;
    ApplyStyleProp(qualified, code, ValueOf(child), child);
  });
}

// Parts take only the properties every format has. Keywords such as PAGE-COLOR, TABLE or A-TEXT
// fall through to the default case of ApplyFormatProp and have no effect here.
void StyleSheet::ReadPartProps(const ElemNode* element, GeneratedFormat* part) {
  ForEachWrittenChild(element, [&](const ElemNode* child) {
    uint8_t code = FindStyleKeyword(child->TypeNameText());
    if (code) ApplyFormatProp(part, code, ValueOf(child));
  });
}

// Handles what only styles and qualified styles have, then passes the rest to ApplyPartKeyword or
// ApplyFormatProp.
void StyleSheet::ApplyStyleProp(StyleFormat* format, uint8_t code, const char* value,
                                const ElemNode* element) {
  if (!value) value = "";
  switch (code) {
    case kKwBefore:
    case kKwAfter: {
      bool before = code == kKwBefore;
      GeneratedFormat* part = before ? format->Before() : format->After();
      // Only a part made here starts with cleared breaks. One that an earlier A- or Z- keyword
      // created keeps the breaks it has, so the order of the elements matters.
      if (!part) {
        part = before ? format->EnsureBefore() : format->EnsureAfter();
        part->SetBreakBefore(0);
        part->SetBreakAfter(0);
      }
      if (element) ReadPartProps(element, part);
      return;
    }
    case kKwPageColor:
      format->SetPageColor(value);
      return;
    case kKwAutoNumb:
      // One byte holds both numbering settings, the type in the high four bits and the auto number
      // in the low four. With 0x20 stored, the second auto number name gives 0x22 and leaves the
      // type alone.
      format->SetNumbering(static_cast<uint8_t>((format->Numbering() & 0xF0) |
                                                EnumCode(value, kAutoNumbers)));
      return;
    case kKwAnumbType: {
      uint8_t type = EnumCode(value, kNumberTypes);
      // Types are stored from 0, so the third name gives 2 and goes in as 0x20. The first name and
      // an unknown one both give 0, for which the writer puts out no ANUMB-TYPE.
      type = type ? static_cast<uint8_t>(type - 1) : 0;
      format->SetNumbering(static_cast<uint8_t>((type << 4) | format->AutoNumber()));
      return;
    }
    case kKwTable:
      format->SetTableKind(EnumCode(value, kTables));
      return;
    case kKwMath:
      format->SetMathKind(EnumCode(value, kMaths));
      return;
    default:
      break;
  }
  if (code >= kKwAFontFamily && code <= kKwZRuler) {
    ApplyPartKeyword(*format, code, value);
    return;
  }
  ApplyFormatProp(format, code, value);
}

// Bad input is treated in two ways: an unknown name gives code 0 and so clears the property, while
// a number out of range leaves the earlier value standing.
void StyleSheet::ApplyFormatProp(Format* format, uint8_t code, const char* value) {
  if (!value) value = "";
  switch (code) {
    case kKwFontFamily:
      format->SetFontFamily(value);
      break;
    case kKwFontSize: {
      int64_t n = ReadDecimal(value);
      if (InRange(n, kSmallestFontSize, 255)) format->SetFontSize(static_cast<uint8_t>(n));
      break;
    }
    case kKwFontSlant:
      format->SetFontSlant(EnumCode(value, kSlants));
      break;
    case kKwFontWeight:
      format->SetFontWeight(static_cast<uint8_t>(EnumCode(value, kWeights) << 2));
      break;
    case kKwFontColor:
      format->SetFontColor(value);
      break;
    case kKwShadowColor:
      format->SetShadowColor(value);
      break;
    case kKwFontScale: {
      int64_t n = ReadDecimal(value);
      if (InRange(n, INT16_MIN, INT16_MAX)) format->SetFontScale(static_cast<int16_t>(n));
      break;
    }
    case kKwFontShadow:
      format->SetFontShadow(ParseFontShadow(value));
      break;
    case kKwFontOffs: {
      uint8_t nibble;
      if (ReadOffset(value, nibble)) format->SetFontOffset(nibble);
      break;
    }
    case kKwJustify:
      // Shifted into the high four bits, so the second name is stored as 32. The writer shifts
      // right by the same amount before looking up the name, and the two must change together.
      format->SetJustify(static_cast<uint8_t>(EnumCode(value, kJustifies) << 4));
      break;
    case kKwLeading: {
      int64_t n = ReadDecimal(value);
      if (InRange(n, 0, 255)) format->SetLeading(static_cast<uint8_t>(n));
      break;
    }
    case kKwSpcAbove:
    case kKwSpcBelow: {
      int64_t n = ReadDecimal(value);
      if (!InRange(n, INT16_MIN, INT16_MAX)) break;
      if (code == kKwSpcAbove) {
        format->SetSpaceAbove(static_cast<int16_t>(n));
      } else {
        format->SetSpaceBelow(static_cast<int16_t>(n));
      }
      break;
    }
    case kKwSpcLeft:
      format->SetSpaceLeft(ReadSpacing(value));
      break;
    case kKwSpcIndent:
      format->SetSpaceIndent(ReadSpacing(value));
      break;
    case kKwSpcRight:
      format->SetSpaceRight(ReadSpacing(value));
      break;
    // V="0" clears the break: the writer's form for a qualified style's cleared break, since a
    // qualified style starts with both set. Without V the element sets it, as it always did.
    case kKwBreakBefore:
      format->SetBreakBefore(ClearsBreak(value) ? 0 : Format::kBreakBefore);
      break;
    case kKwBreakAfter:
      format->SetBreakAfter(ClearsBreak(value) ? 0 : Format::kBreakAfter);
      break;
    case kKwVisible:
      // The code goes into the top two bits of the byte, so only codes up to 3 fit: the second
      // name is stored as 128.
      format->SetVisible(static_cast<uint8_t>(EnumCode(value, kVisibles) << 6));
      break;
    case kKwIcon:
      format->SetIcon(value);
      break;
    case kKwWidget:
      format->SetWidget(value);
      break;
    case kKwLinkSrc:
      format->SetLinkSource(EnumCode(value, kShowSuppress));
      break;
    case kKwLinkDst:
      format->SetLinkTarget(static_cast<uint8_t>(EnumCode(value, kShowSuppress) << 2));
      break;
    case kKwLine:
      format->SetLine(static_cast<uint8_t>(EnumCode(value, kLines) << 4));
      break;
    case kKwChangeBar:
      // The element's presence is enough; its value is not looked at, and nothing here clears the
      // bar again.
      format->SetChangeBar(Format::kChangeBar);
      break;
    case kKwPrnFf:
      // Any number other than 1 leaves the setting as it was instead of clearing it.
      if (ReadDecimal(value) == 1) format->SetFormFeed(Format::kFormFeed);
      break;
    case kKwPrnType:
      format->SetPrintType(EnumCode(value, kPrintTypes));
      break;
    default:
      break;
  }
}

}  // namespace vm
