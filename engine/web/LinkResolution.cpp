// Following a document's links: the targets of ID references, of location elements (NAMELOC,
// TREELOC, DATALOC, hotspot elements) and chains of them, and the reverse lookup of sources.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Atom.h"
#include "core/CoreContext.h"
#include "core/EngineMessages.h"
#include "core/NameSet.h"
#include "core/StrRoutines.h"
#include "layout/LayoutView.h"
#include "sgml/model/AttrDef.h"
#include "sgml/model/AttrValue.h"
#include "sgml/model/Entity.h"
#include "sgml/model/LinkRuleTable.h"
#include "sgml/model/NameList.h"
#include "web/LinkTargets.h"
#include "web/Location.h"
#include "web/WebHost.h"

namespace vm {
namespace {

// Works out where a link leads and offers the result. CollectLinkTargets reads the ID references
// of an element, and of its ancestors when climbing, and TargetFinder turns each element found
// into choices, following chains of location elements. ResolveLinkEnds lets the view activate the
// link first and falls back on that list. ShowLinkSources goes the other way and lists the
// elements that refer to the given one. Both finish in OfferChoices, which acts on the number of
// choices.
constexpr int kMsgCantResolveLink = 25;
constexpr int kMsgNoLinkSources = 26;
// Name sets of location words have this many buckets, and their order is the order targets
// are offered in.
constexpr int kWordBuckets = 32;

bool TypeIs(const ElemNode* element, const char* name) {
  return StrCmpI(element->TypeNameText(), name) == 0;
}

// An entity of the document with an external identifier, and with a notation when asked.
ExtId* ExternalEntityNamed(SgmlDoc* document, const char* name, bool withNotation = false) {
  if (!name) return nullptr;
  Entity* entity = document->FindEntity(name);
  if (!entity || (withNotation && !entity->GetNotation())) return nullptr;
  return entity->GetExtId();
}

using Targets = std::vector<std::unique_ptr<LocSpec>>;

class TargetFinder {
 public:
  TargetFinder(LayoutView* view, SgmlDoc* document, ElemNode* source)
      : view_(view), document_(document), source_(source) {}

  // The targets of the named element, in the order they are offered.
  Targets Of(ElemNode* target);

 private:
  // A TREELOC or DATALOC: its path or word run, and the element it is counted from.
  struct Step {
    bool tree = true;
    std::vector<int32_t> numbers;
  };
  // The step of a location element; false when it gives no target at all. `source` is set to
  // the element it counts from, or left none when the element is its own target.
  bool ReadStep(ElemNode* element, Step& step, ElemNode** source, Targets& own);
  Targets Direct(ElemNode* target);
  void NameLocTargets(ElemNode* target, Targets& out);

  LayoutView* view_;
  SgmlDoc* document_;
  // The element the link starts from, given unchanged to the specs. It is not the `source` of
  // ReadStep, which is the element a step counts from.
  ElemNode* source_;
};

bool TargetFinder::ReadStep(ElemNode* element, Step& step, ElemNode** source, Targets& own) {
  // Of calls this only for a TREELOC or a DATALOC, so whatever is not the first is the second.
  step.tree = TypeIs(element, "TREELOC");
  ElemNode* numbers = nullptr;
  // The numbers stand in the element itself when it has no child, or in a first child of the list
  // type that fits it.
  ElemNode* first = element->FirstChild();
  if (!first) {
    numbers = element;
  } else if (TypeIs(first, step.tree ? "MARKLIST" : "DIMLIST")) {
    numbers = first;
  } else {
    // With another kind of first child the element is its own target. `source` stays none, which
    // tells Of to end the chain here.
    own.push_back(std::make_unique<IdLocSpec>(view_, document_, source_, element));
    return true;
  }
  step.numbers = SplitContentNumbers(*document_, *numbers);
  // A DATALOC needs exactly two numbers, a TREELOC at least one. False makes Of drop the whole
  // chain, including steps already gathered.
  if (step.numbers.empty() || (!step.tree && step.numbers.size() != 2)) return false;
  // A missing LOCSRC means counting from the root; a LOCSRC that names no element gives false.
  const char* name = element->GetAttr("LOCSRC");
  *source = name ? document_->FindById(name) : document_->Root();
  return *source != nullptr;
}

Targets TargetFinder::Of(ElemNode* target) {
  // Location elements that count from others form a chain, followed here without recursion;
  // an element met twice ends it without a target.
  std::vector<Step> steps;
  std::set<const ElemNode*> seen;
  Targets base;
  for (ElemNode* at = target;;) {
    if (!TypeIs(at, "TREELOC") && !TypeIs(at, "DATALOC")) {
      base = Direct(at);
      break;
    }
    // If A counts from B and B from A, the second visit to A returns an empty list instead of
    // looping for ever.
    if (!seen.insert(at).second) return {};
    Step step;
    ElemNode* source = nullptr;
    if (!ReadStep(at, step, &source, base)) return {};
    if (!source) break;  // the element itself is the target
    steps.push_back(std::move(step));
    at = source;
  }
  // The steps were gathered from the named element towards the base, so they are applied
  // backwards. When A counts from B and B from C, the targets of C are wrapped in the step of B
  // and then in that of A, which makes A the outermost spec and the last to narrow the range.
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    // Each base target is wrapped by itself: a chain that ends in a NAMELOC with three targets
    // gives three specs with the same steps.
    for (auto& inner : base) {
      if (step->tree) {
        inner = std::make_unique<TreeLocSpec>(std::move(inner), step->numbers, view_, document_,
                                              source_);
      } else {
        // Both numbers exist, because ReadStep lets a DATALOC through only with two.
        inner = std::make_unique<DataLocSpec>(std::move(inner), step->numbers[0], step->numbers[1],
                                              view_, document_, source_);
      }
    }
  }
  return base;
}

void TargetFinder::NameLocTargets(ElemNode* target, Targets& out) {
  for (ElemNode* list = target->FirstChild(); list; list = list->NextSibling()) {
    if (!TypeIs(list, "NMLIST")) continue;
    const char* nameType = list->GetAttr("NAMETYPE");
    // A missing NAMETYPE counts as ENTITY. A value that is neither ENTITY nor ELEMENT skips the
    // list.
    const bool entities = !nameType || StrCmpI(nameType, "ENTITY") == 0;
    if (!entities && StrCmpI(nameType, "ELEMENT") != 0) continue;
    NameSet words(kWordBuckets);
    SplitContentWords(*document_, *list, words, !entities);
    for (HashRecord* record : words) {
      const char* word = static_cast<NameEntry*>(record)->Name();
      if (entities) {
        if (ExtId* entity = ExternalEntityNamed(document_, word)) {
          out.push_back(std::make_unique<DocLocSpec>(view_, document_, source_, entity));
        } else {
          // A word that names no external entity still gives a choice, which leads to the NMLIST
          // itself.
          out.push_back(std::make_unique<IdLocSpec>(view_, document_, source_, list));
        }
      } else if (ExtId* entity = ExternalEntityNamed(document_, list->GetAttr("DOCORSUB"))) {
        // The word is an ID in the other document, so it is looked up only when the spec is
        // resolved. Without such an entity the word is looked up in this document at once, and is
        // skipped when no element has it.
        out.push_back(std::make_unique<DocLocSpec>(view_, document_, source_, entity, word));
      } else if (ElemNode* element = document_->FindById(word)) {
        out.push_back(std::make_unique<IdLocSpec>(view_, document_, source_, element));
      }
    }
  }
}

Targets TargetFinder::Direct(ElemNode* target) {
  Targets out;
  if (TypeIs(target, "NAMELOC")) {
    NameLocTargets(target, out);
    return out;
  }
  const char* form = target->GetAttr("MEROK-AF");
  // A figure target needs both the HOTSPOT form and a GRAPHIC naming an external entity with a
  // notation. When either is missing, the element itself becomes the target.
  ExtId* graphic = form && StrCmpI(form, "HOTSPOT") == 0
                       ? ExternalEntityNamed(document_, target->GetAttr("GRAPHIC"), true)
                       : nullptr;
  if (graphic) {
    out.push_back(std::make_unique<FigLocSpec>(view_, document_, source_, graphic, target));
  } else {
    out.push_back(std::make_unique<IdLocSpec>(view_, document_, source_, target));
  }
  return out;
}

size_t CountChoices(const ChoiceList& list) {
  size_t count = 0;
  for (ChoiceItem* item = list.FirstItem(); item; item = ChoiceList::NextItem(item)) ++count;
  return count;
}

std::string SelectTargetCaption() {
  WebHost* host = CurrentWebHost();
  std::string caption = host ? host->InterfaceText(kTextSelectTarget) : std::string();
  return caption.empty() ? "Select Target" : caption;
}

// One choice is made at once; several are offered; none raises the message.
void OfferChoices(LayoutView* view, SgmlDoc* document, ElemNode* element,
                  std::unique_ptr<ChoiceList> list, int noneMessage) {
  const size_t count = CountChoices(*list);
  if (count == 0) {
    ShowEngineMessage(noneMessage);
  } else if (count == 1) {
    // The list owns the item and lives until this function returns, so the item stays valid while
    // it is chosen.
    list->FirstItem()->Choose();
  } else if (WebHost* host = CurrentWebHost()) {
    // The host takes over ownership of the list. With several choices and no host nothing is
    // offered, and the list is freed here.
    host->ChooseLinkTarget(view, document, element, list.release());
  }
}

}  // namespace

std::unique_ptr<ChoiceList> CollectLinkTargets(LayoutView* view, SgmlDoc* document,
                                               ElemNode* element, bool climb) {
  auto list = std::make_unique<ChoiceList>(SelectTargetCaption().c_str());
  if (!document || !element) return list;
  TargetFinder finder(view, document, element);
  // Without `climb` the loop runs once, for the element itself. Choices found at an ancestor still
  // carry `element` as their source.
  for (ElemNode* at = element; at; at = climb ? at->Parent() : nullptr) {
    NameList names;
    at->CollectIdRefs(names);
    const bool clink = TypeIs(at, "CLINK");
    for (NameListItem* item = names.FirstItem(); item; item = item->NextItem()) {
      const char* name = item->Name()->Text();
      ElemNode* target = document->FindById(name);
      if (!target) {
        list->Append(new BadRefLocSpec(view, document, element, name));
      } else if (clink) {
        // The target of a CLINK is taken as it stands: even a location element is shown itself and
        // not followed.
        list->Append(new IdLocSpec(view, document, element, target));
      } else {
        // A target whose chain fails adds nothing, so a link with only such targets ends in
        // message 25 when ResolveLinkEnds offers the list.
        for (auto& spec : finder.Of(target)) list->Append(spec.release());
      }
    }
  }
  return list;
}

void ResolveLinkEnds(LayoutView* view, SgmlDoc* document, ElemNode* element, bool climb) {
  if (!document || !element) return;
  if (view) {
    // The view gets the first chance; once it takes the link, no list is built.
    if (view->ActivateLink(document, element)) return;
    // This walk goes up to the root whatever `climb` says, which governs only the list below. An
    // element is tried only when it has the link flag and a link rule is found for it.
    for (ElemNode* at = element; at; at = at->Parent()) {
      if (!(at->Flags() & kNodeLink)) continue;
      const LinkRule* rule = document->LinkRules().FindForElem(*at);
      if (rule && view->ActivateLinkElement(at, rule)) return;
    }
  }
  OfferChoices(view, document, element, CollectLinkTargets(view, document, element, climb),
               kMsgCantResolveLink);
}

void ShowLinkSources(LayoutView* view, SgmlDoc* document, ElemNode* element) {
  const char* id = element ? element->GetIdValue() : nullptr;
  if (!document || !id || !document->Root()) return;
  auto list = std::make_unique<ChoiceList>(SelectTargetCaption().c_str());
  // Document order, walked through the links without recursion.
  for (ElemNode* at = document->Root(); at;) {
    if (AttrValue* const* values = at->GetAttrs()) {
      for (; *values; ++values) {
        if (!AttrDef::IsIdRef((*values)->Def())) continue;
        // The value may hold several IDs. For the ID "b2" and the value "a1 b2", the first pass
        // compares "a1" and moves `begin` to 3, and the second compares "b2" and stops.
        std::string words((*values)->ValueText(), (*values)->ValueLength());
        size_t begin = 0;
        bool refers = false;
        while (!refers && begin <= words.size()) {
          size_t blank = words.find(' ', begin);
          // The end of the text closes the last word. `begin` then becomes the size plus 1, which
          // ends the loop.
          if (blank == std::string::npos) blank = words.size();
          // Whole words are compared without regard to case, so "B2" matches "b2" but "b21" does
          // not.
          refers = StrCmpI(words.substr(begin, blank - begin).c_str(), id) == 0;
          begin = blank + 1;
        }
        if (refers) {
          list->Append(new TeiLocSpec(view, document, element, at));
          // One match is enough: an element that refers through two attributes is listed once.
          break;
        }
      }
    }
    if (at->FirstChild()) {
      at = at->FirstChild();
      continue;
    }
    while (at && !at->NextSibling()) at = at->Parent();
    // `at` is none here once the climb has passed the root, and that ends the walk.
    if (at) at = at->NextSibling();
  }
  OfferChoices(view, document, element, std::move(list), kMsgNoLinkSources);
}

}  // namespace vm
