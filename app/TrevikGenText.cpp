// The labels the viewer gives elements whose style asks the host for text: "NOTE: " and the other
// fixed prefixes, section numbers from reference attributes, step labels, table and callout
// captions and the note line of an element holding a table note.
#include <algorithm>
#include <cstring>

#include "DocTypeTable.h"
#include "EngineStubs.h"
#include "TextCase.h"
#include "TrevikDoc.h"
#include "TrevikIds.h"
#include "afx/App.h"

namespace trevik {
namespace {

// A missing string resource gives an empty text, which GenTextFor still answers as an empty label
// rather than as null.
std::string StringText(unsigned id) {
  vm::afx::App* app = vm::afx::App::Current();
  return app ? app->LoadString(id).value_or("") : "";
}

// The value of the last attribute named exactly so.
std::string LastAttrNamed(const CEngineHandle& element, const char* name) {
  std::string value;
  for (int i = 0, count = element.GetAttrCount(); i < count; ++i)
    if (element.GetAttrName(i) == name) value = element.GetAttrValueAt(i);
  return value;
}

// "a1" becomes "A1 : ". An empty text stays empty instead of turning into a bare colon, so
// GenTextFor can see that TitleText found nothing.
std::string TestLabel(std::string text) { return text.empty() ? text : ToUpper(text + " : "); }

// The move is made on a copy because GoFirstChild repositions the handle it is called on, and
// callers still need theirs. No child gives an empty text.
std::string FirstChildText(const CEngineHandle& element) {
  CEngineHandle child;
  child.Assign(element);
  return child.GoFirstChild() ? child.GetText() : "";
}

}  // namespace

VmWord CTrevikDoc::OnEngineGenText(VmWord, VmWord, VmWord a, VmWord b, VmWord) {
  // giveBack is cleared before the early return, so the record is filled in even when there is no
  // active document or no tag.
  if (auto* request = reinterpret_cast<VmTextRequestRecord*>(b)) request->giveBack = 0;
  CTrevikDoc* doc = Active();
  if (!doc || !a) return 0;
  // The handle is built on a duplicate of the tag, which keeps it separate from the one passed in.
  CEngineHandle element(CallVmDupTag(a));
  return reinterpret_cast<VmWord>(doc->GenTextFor(element));
}

// Text longer than the buffer is cut to leave room for the terminator: a 256-byte buffer would
// keep 255 bytes. The returned pointer refers to the document's single genText_, so the next call
// overwrites the previous answer.
const char* CTrevikDoc::AnswerText(const std::string& text) {
  size_t count = std::min(text.size(), sizeof genText_ - 1);
  std::memcpy(genText_, text.data(), count);
  genText_[count] = 0;
  return genText_;
}

// The parent decides first, and its answer is final even when empty: a Procstep without LABOP does
// not go on to the callout test.
std::string CTrevikDoc::TitleText(const CEngineHandle& title) {
  CEngineHandle parent;
  parent.Assign(title);
  std::string parentName = parent.GoParent() ? parent.GetName() : "";
  if (SameName(parentName, DtdName("Procstep"))) return LastAttrNamed(parent, "LABOP");
  // Attribute positions count from zero, so this is the third attribute and the next test reads
  // the second. The order of the attributes therefore matters.
  if (SameName(parentName, DtdName("Testgrp"))) return TestLabel(parent.GetAttrValueAt(2));
  if (SameName(parentName, DtdName("Pinpointtest"))) return TestLabel(parent.GetAttrValueAt(1));
  CEngineHandle callout;
  callout.Assign(title);
  // The Callout must be exactly the second sibling after the title. The && stops the walk when a
  // sibling is missing.
  if (callout.GoNextSibling() && callout.GoNextSibling() &&
      SameName(callout.GetName(), DtdName("Callout")))
    return FirstChildText(callout);
  return "";
}

// Rules are tried in order and the first answer wins. Null means no generated text, which differs
// from an empty string. Title, Table and Callout elements with no text of their own fall through
// to the table note rule, while the other named rules answer even when empty.
const char* CTrevikDoc::GenTextFor(const CEngineHandle& element) {
  if (!element.IsValid()) return nullptr;
  const std::string name = element.GetName();

  struct Fixed {
    const char* key;
    unsigned text;
  };
  static constexpr Fixed kFixed[] = {{"PSource", kIdTextPossibleSources},
                                     {"Action", kIdTextActions},
                                     {"Diagcond", kIdTextConditions},
                                     {"Note", kIdTextNote},
                                     {"Tabnote", kIdTextNote},
                                     {"SST", kIdTextSpecialTools}};
  if (SameName(name, DtdName("Pptgoto"))) return AnswerText(element.GetAttrValueAt(2));
  // Attribute values "4", "12" and "01" give "412-01".
  if (SameName(name, DtdName("Sectref")))
    return AnswerText(element.GetAttrValueAt(1) + element.GetAttrValueAt(2) + "-" +
                      element.GetAttrValueAt(3));
  if (SameName(name, DtdName("Procref"))) return AnswerText(element.GetAttrValueAt(1));
  for (const Fixed& fixed : kFixed)
    if (SameName(name, DtdName(fixed.key))) return AnswerText(StringText(fixed.text));
  // Only an exact "N" selects the No text. A missing or different value gives Yes.
  if (SameName(name, DtdName("RESULT")))
    return AnswerText(StringText(element.GetAttrValueAt(0) == "N" ? kIdTextNo : kIdTextYes));

  if (SameName(name, DtdName("Title"))) {
    CEngineHandle parent;
    parent.Assign(element);
    if (!currentDocument_ && parent.GoParent() && SameName(parent.GetName(), DtdName("Section"))) {
      // Before a service document is shown the titles are the start page's section list.
      parent.MoveTo("here preceding (1 ISIP)");
      // The handle now stands on the ISIP before the section, so the label is that element's
      // location text. It is returned even when empty, and TitleText is not consulted.
      return AnswerText(GetLocationText(parent));
    }
    if (std::string text = TitleText(element); !text.empty()) return AnswerText(text);
  }

  if (SameName(name, DtdName("Name"))) {
    CEngineHandle parent;
    parent.Assign(element);
    // The label comes from the parent's first attribute: "Pump" gives "Pump : ", and a missing
    // parent or value gives an empty label.
    std::string value = parent.GoParent() ? parent.GetAttrValueAt(0) : "";
    return AnswerText(value.empty() ? value : value + " : ");
  }

  if (SameName(name, DtdName("Table"))) {
    CEngineHandle first;
    first.Assign(element);
    if (first.GoFirstChild() && SameName(first.GetName(), DtdName("Title")))
      if (std::string text = first.GetText(); !text.empty()) return AnswerText(text);
  }

  if (SameName(name, DtdName("Callout"))) {
    if (std::string text = FirstChildText(element); !text.empty()) return AnswerText(text);
  }

  // The last rule, for whatever the others declined: a note line when a table note is a child.
  const std::string tabnote = DtdName("Tabnote");
  // An empty name would leave the search below without an element to look for.
  if (tabnote.empty()) return nullptr;
  CEngineHandle note;
  note.Assign(element);
  if (!note.MoveTo("here following (1 " + tabnote + ")")) return nullptr;
  // The search is not confined to this element and may land on a note belonging to a later one.
  // The comparison must return 1 for the note to count.
  if (CallVmCompareTags(element.Get(), note.Get()) != 1) return nullptr;
  std::string text = note.GetText();
  return text.empty() ? nullptr : AnswerText("\t\tNote: " + text);
}

}  // namespace trevik
