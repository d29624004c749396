// The style-property family of exports: the host's 3 x 33 property arrays, the properties of
// elements and of rules read and written through them, rules and qualified styles listed, and a
// style sheet's margins, print background and icon entities.
#include <cstring>
#include <string>
#include <vector>

#include "VmExportBodies.h"
#include "api/HostCopy.h"
#include "api/PropTexts.h"
#include "api/StylePropEdit.h"
#include "context/EntHandle.h"
#include "context/HandleRegistry.h"
#include "context/HostContext.h"
#include "core/EntryGuard.h"
#include "core/StrRoutines.h"
#include "sgml/model/ElemNode.h"
#include "sgml/model/ExternalEntity.h"
#include "sgml/model/Notation.h"
#include "style/NotationStyle.h"
#include "style/StyleProps.h"
#include "style/StyleSheet.h"
#include "style/StyleTag.h"
#include "web/TagCursor.h"

namespace vm {
namespace {

// The current host is dereferenced without a test, so one must be set before any function here
// runs. The registry is looked up again on each call rather than kept, so the handles resolved are
// those of whichever host is current.
HandleRegistry& Handles() { return GetCurrentHost()->Handles(); }

// A handle that resolves to nothing comes back as null, and the exports below turn that into 0 or
// null before touching the sheet.
StyleSheet* SheetOf(VmHSsh ssh) { return Handles().LookupSshHandle(HandleFromWord(ssh)); }

// The array is flat, group after group: group 1, index 2 is entry 1 * 33 + 2 = 35. Nothing is
// checked here, so the caller must have passed the pair through PropInRange. The reference lets
// the entry be read or replaced in place.
char*& Entry(char** props, VmWord group, VmWord index) {
  return props[group * kStylePropCount + index];
}

// Gives back what the engine issued and empties every entry.
void EmptyProps(char** props) {
  // Every entry is handed to ReturnPropText, so each must be null or a text the engine issued.
  // Memory the host has just allocated has to go through VmClearProps first. Setting the entry to
  // null afterwards keeps a second call from giving back the same text twice.
  for (int i = 0; i < kPropEntries; ++i) {
    ReturnPropText(props[i]);
    props[i] = nullptr;
  }
}

// Empties the array, then fills it with copies of the format's set properties.
void FillProps(const StyleFormat& format, char** props) {
  // Emptying first gives back the old texts before the loop overwrites their pointers, and leaves
  // null in each entry whose property the format does not set.
  EmptyProps(props);
  StyleProps read;
  StyleGetProps(format, read);
  for (int group = 0; group < kPropGroups; ++group) {
    for (int index = 0; index < kStylePropCount; ++index) {
      if (const auto& text = read[group][index])
        props[group * kStylePropCount + index] = IssuePropText(*text);
    }
  }
}

// The range is tested before the narrowing to 8 bits: an occurrence of 256 would otherwise become
// 0 and find the rule of another kind.
Style* RuleOf(StyleSheet* sheet, const char* name, VmWord occur) {
  if (!sheet || !name || !ValidOccurrence(occur)) return nullptr;
  return sheet->FindStyleByTag(name, static_cast<uint8_t>(occur));
}

// The element a cursor shows: its node, or in text the element around it.
ElemNode* CursorElement(VmHTag tag) {
  TagCursor* cursor = Handles().LookupTagHandle(HandleFromWord(tag));
  if (!cursor) return nullptr;
  return cursor->OnGap() ? cursor->Parent() : cursor->Current();
}

// Unlike CursorElement, this does not step out to the parent, so the caller sees the node at the
// cursor itself, which may carry an entity reference.
ElemNode* CursorNode(VmHTag tag) {
  TagCursor* cursor = Handles().LookupTagHandle(HandleFromWord(tag));
  return cursor ? cursor->Current() : nullptr;
}

// The rule's TAG text and kind into the host's buffer, or without a rule the fallback name and
// kind 0.
char* NameRule(const Style* rule, const std::string& fallback, char* buffer, VmWord size,
               VmWord* kindOut) {
  // The buffer is tested before the kind is written, so a refused call leaves the host's kind
  // variable as it was.
  if (!buffer || size < 1) return nullptr;
  if (kindOut) *kindOut = rule ? rule->Occurrence() : 0;
  if (!rule) return CopyToHostBuffer(fallback, buffer, size);
  return CopyToHostBuffer(StyleMakeTag(rule->GetElementName(), rule->GetContext()), buffer, size);
}

// Calls the host's procedure with each text in turn; the first non-zero answer ends the calls.
VmWord CallWithTexts(const std::vector<std::string>& texts, VmEnumProc proc, VmWord userData) {
  // The host gets the address of the text inside the vector, not a copy, so a procedure that wants
  // to keep a text must copy it during its call. A result of 0 means no procedure, no texts, or
  // that every call answered 0.
  if (!proc) return 0;
  for (const std::string& text : texts) {
    if (VmWord answer = CallHostProcedure(proc, reinterpret_cast<VmWord>(text.c_str()), userData))
      return answer;
  }
  return 0;
}

}  // namespace
}  // namespace vm

namespace vm::exports {

// This only writes nulls and gives nothing back, which suits an array whose contents are still
// undefined. On a filled array it would lose the issued texts; VmFreeProps is the call for that.
void VmClearProps(char** props) {
  if (!props) return;
  for (int i = 0; i < kPropEntries; ++i) props[i] = nullptr;
}

// The array itself stays the host's. Its entries are all null afterwards, so it can be filled
// again or freed a second time without harm.
void VmFreeProps(char** props) {
  if (props) EmptyProps(props);
}

// A null array answers 0, the same as an array that holds a text.
VmWord VmPropsEmpty(char** props) { return props && PropsEmpty(props) ? 1 : 0; }

// An unset entry answers with the property's unset text, so null means only a missing array or a
// place outside it. The pointer is the entry itself, not a copy, and must not be used once the
// entry has been replaced or emptied.
const char* VmGetProp(char** props, VmWord group, VmWord index) {
  if (!props || !PropInRange(group, index)) return nullptr;
  const char* entry = Entry(props, group, index);
  return entry ? entry : StylePropTypeAt(static_cast<int>(index)).unsetText;
}

const char* VmGetPropDefault(VmWord group, VmWord index) {
  return PropInRange(group, index) ? StylePropTypeAt(static_cast<int>(index)).unsetText : nullptr;
}

VmWord VmSetProp(char** props, VmWord group, VmWord index, const char* value) {
  return SetPropText(props, group, index, value);
}

// The array is emptied before any handle is looked up, so a call that fails later leaves no texts
// from an earlier element behind. A result of 1 with an empty array means that the element was
// found but no rule matches it.
VmWord VmGetElementProps(VmHSsh ssh, VmHTag tag, VmHEnt ent, char** props) {
  if (!props) return 0;
  EmptyProps(props);
  StyleSheet* sheet = SheetOf(ssh);
  ElemNode* element = CursorElement(tag);
  Entity* entity = nullptr;
  // An entity handle of 0 means that no entity takes part. Any other value has to resolve, or the
  // call fails instead of quietly leaving the entity out.
  if (ent) {
    EntHandle* handle = Handles().LookupEntHandle(HandleFromWord(ent));
    if (!handle || !handle->Entity()) return 0;
    entity = handle->Declared();
  }
  if (!sheet || !element) return 0;
  // The lookup has two steps: the element's type name selects the list of rules, then the list
  // picks the rule that matches this element.
  StyleList* list = sheet->FindStyleList(element->TypeNameText());
  Style* rule = list ? list->Match(element) : nullptr;
  if (!rule) return 1;
  // The cursor needs no null test here: CursorElement has already resolved the same handle, or the
  // element would be null and the call over.
  TagCursor* cursor = Handles().LookupTagHandle(HandleFromWord(tag));
  // The rule and its qualified styles are merged into a temporary format. With no merged format
  // the rule's own properties are used. The temporary may go at the end of the call because
  // FillProps issues copies of the texts.
  std::unique_ptr<StyleFormat> merged =
      ApplyQualifiedStyles(*rule, cursor->Document(), element, nullptr, entity);
  FillProps(merged ? *merged : static_cast<const StyleFormat&>(*rule), props);
  return 1;
}

// A null qualifier reads the rule itself, any other the qualified style of that text. Qualified
// styles are read alone here, without the rule's properties merged in as VmGetElementProps does.
// When the rule or qualified style is missing, the result is 0 and the array is already empty.
VmWord VmGetStyleProps(VmHSsh ssh, const char* ruleName, VmWord occur, const char* qualifier,
                       char** props) {
  if (!props) return 0;
  EmptyProps(props);
  Style* rule = RuleOf(SheetOf(ssh), ruleName, occur);
  if (!rule) return 0;
  if (!qualifier) {
    FillProps(*rule, props);
    return 1;
  }
  QualifiedStyle* qualified = rule->FindQualified(qualifier);
  if (!qualified) return 0;
  FillProps(*qualified, props);
  return 1;
}

// Only the sheet is resolved here, because SetRuleProps takes it by reference. The rule name,
// occurrence and qualifier go on as the host gave them.
VmWord VmSetStyleProps(VmHSsh ssh, const char* ruleName, VmWord occur, const char* qualifier,
                       char** props) {
  StyleSheet* sheet = SheetOf(ssh);
  return sheet ? SetRuleProps(*sheet, ruleName, occur, qualifier, props) : 0;
}

// An element without a rule still gets an answer: its type name, with kind 0.
char* VmGetStyleName(VmHSsh ssh, VmHTag tag, char* buffer, VmWord size, VmWord* ruleKindOut) {
  StyleSheet* sheet = SheetOf(ssh);
  ElemNode* element = CursorElement(tag);
  if (!sheet || !element || !buffer || size < 1) return nullptr;
  return NameRule(sheet->FindStyle(element), element->TypeNameText(), buffer, size, ruleKindOut);
}

// The name depends on how the entity relates to the cursor. When the node itself refers to the
// entity, or the entity has no notation, the element's rule is named as in VmGetStyleName.
// Otherwise the rule for the entity's notation is named.
char* VmGetEntStyleName(VmHSsh ssh, VmHTag tag, VmHEnt ent, char* buffer, VmWord size,
                        VmWord* ruleKindOut) {
  StyleSheet* sheet = SheetOf(ssh);
  ElemNode* element = CursorElement(tag);
  EntHandle* handle = Handles().LookupEntHandle(HandleFromWord(ent));
  Entity* entity = handle ? handle->Declared() : nullptr;
  if (!sheet || !element || !entity || !buffer || size < 1) return nullptr;
  ElemNode* node = CursorNode(tag);
  Entity* referenced = node ? node->GetEntity() : nullptr;
  // The same object or an equal external entity counts as a match, so an entity declared
  // separately for the same external object is still recognised.
  const bool standsFor =
      referenced && (referenced == entity || SameExternalEntity(referenced, entity));
  Notation* notation = entity->GetNotation();
  if (standsFor || !notation) {
    return NameRule(sheet->FindStyle(element), element->TypeNameText(), buffer, size,
                    ruleKindOut);
  }
  // With no rule for the notation, the fallback is its name after a number sign: a notation called
  // GIF gives #GIF, with kind 0.
  return NameRule(FindNotationStyle(*sheet, element, *notation),
                  std::string("#") + notation->Name(), buffer, size, ruleKindOut);
}

// The texts are gathered first: the host may change the sheet from its procedure.
VmWord VmEnumStyles(VmHSsh ssh, VmEnumProc proc, VmWord userData) {
  StyleSheet* sheet = SheetOf(ssh);
  if (!sheet) return 0;
  std::vector<std::string> texts;
  for (StyleList* list : sheet->StyleLists()) {
    for (Style* rule = list->First(); rule; rule = rule->Next()) {
      // Each text is the occurrence letter, a colon and the rule's TAG text.
      texts.push_back(std::string(1, rule->OccurrenceLetter()) + ":" +
                      StyleMakeTag(rule->GetElementName(), rule->GetContext()));
    }
  }
  return CallWithTexts(texts, proc, userData);
}

// The qualifier texts are copied before the first call, as in VmEnumStyles, so the host may remove
// qualified styles while it is being called.
VmWord VmEnumQualStyles(VmHSsh ssh, const char* ruleName, VmWord occur, VmEnumProc proc,
                        VmWord userData) {
  Style* rule = RuleOf(SheetOf(ssh), ruleName, occur);
  if (!rule) return 0;
  std::vector<std::string> texts;
  for (QualifiedStyle* q = rule->FirstQualified(); q; q = q->Next())
    texts.push_back(q->Qualifier());
  return CallWithTexts(texts, proc, userData);
}

VmWord VmGetSshMargins(VmHSsh ssh, VmWord* leftOut, VmWord* topOut, VmWord* rightOut,
                       VmWord* bottomOut) {
  StyleSheet* sheet = SheetOf(ssh);
  if (!sheet) return 0;
  // The margin enumerators serve as indexes here, so this order must match theirs from kLeft to
  // kBottom. The same holds for the values in VmSetSshMargins. A null pointer skips its margin
  // without failing the call.
  VmWord* outs[] = {leftOut, topOut, rightOut, bottomOut};
  for (int which = StyleSheet::kLeft; which <= StyleSheet::kBottom; ++which) {
    if (outs[which]) *outs[which] = sheet->GetMargin(static_cast<StyleSheet::Margin>(which));
  }
  return 1;
}

VmWord VmSetSshMargins(VmHSsh ssh, VmWord left, VmWord top, VmWord right, VmWord bottom) {
  StyleSheet* sheet = SheetOf(ssh);
  if (!sheet) return 0;
  const VmWord values[] = {left, top, right, bottom};
  for (int which = StyleSheet::kLeft; which <= StyleSheet::kBottom; ++which) {
    sheet->SetMargin(static_cast<StyleSheet::Margin>(which), static_cast<int32_t>(values[which]));
  }
  return 1;
}

// A sheet without a label gives null and leaves the buffer untouched.
char* VmGetSshPrintBackground(VmHSsh ssh, char* buffer, VmWord size) {
  StyleSheet* sheet = SheetOf(ssh);
  const char* label = sheet ? sheet->HardcopyLabel() : nullptr;
  return label ? CopyToHostBuffer(label, buffer, size) : nullptr;
}

VmWord VmSetSshPrintBackground(VmHSsh ssh, const char* text) {
  StyleSheet* sheet = SheetOf(ssh);
  if (!sheet) return 0;
  sheet->SetHardcopyLabel(text);
  return 1;
}

// The result is 0 for an unknown sheet, a null name, an unknown icon and an icon without an entity
// alike.
VmWord VmGetSshIconEnt(VmHSsh ssh, const char* iconName) {
  StyleSheet* sheet = SheetOf(ssh);
  IconDef* icon = sheet && iconName ? sheet->FindIcon(iconName) : nullptr;
  return icon && icon->Entity() ? Handles().RegisterEnt(icon->Entity()) : 0;
}

VmWord VmGetSshIconMaskEnt(VmHSsh ssh, const char* iconName) {
  StyleSheet* sheet = SheetOf(ssh);
  IconDef* icon = sheet && iconName ? sheet->FindIcon(iconName) : nullptr;
  return icon && icon->Mask() ? Handles().RegisterEnt(icon->Mask()) : 0;
}

VmWord VmFindSshNotation(VmHSsh ssh, const char* notationName) {
  StyleSheet* sheet = SheetOf(ssh);
  if (!sheet || !notationName) return 0;
  for (IconDef* icon = sheet->FirstIcon(); icon; icon = icon->Next()) {
    // Either pointer may be null. The dynamic_cast then gives null as well, just as it does for an
    // identifier that is not an external entity, and both are passed over.
    for (ExtId* id : {icon->Entity(), icon->Mask()}) {
      auto* entity = dynamic_cast<ExternalEntity*>(id);
      Notation* notation = entity ? entity->GetNotation() : nullptr;
      // Names are compared without regard to case, and the first match in icon order wins, an
      // icon's entity before its mask.
      if (notation && StrCmpI(notation->Name(), notationName) == 0)
        return Handles().RegisterNotation(notation);
    }
  }
  return 0;
}

// The entities are held first: the host may change the sheet from its procedure. Each handle
// lives for its call only.
VmWord VmEnumSshIcons(VmHSsh ssh, VmEnumProc proc, VmWord userData) {
  StyleSheet* sheet = SheetOf(ssh);
  if (!sheet || !proc) return 0;
  std::vector<CountedRef<ExtId>> entities;
  // An icon without an entity is kept as an empty reference, so it still gets its call, with
  // handle 0.
  for (IconDef* icon = sheet->FirstIcon(); icon; icon = icon->Next())
    entities.push_back(CountedRef<ExtId>::Share(icon->Entity()));
  for (const CountedRef<ExtId>& entity : entities) {
    // The scoped handle is released at the end of each turn, also when a non-zero answer returns
    // early.
    ScopedHandle hent(Handles(), entity ? Handles().RegisterEnt(entity.Get()) : 0);
    if (VmWord answer = CallHostProcedure(proc, hent.Handle(), userData)) return answer;
  }
  return 0;
}

}  // namespace vm::exports
