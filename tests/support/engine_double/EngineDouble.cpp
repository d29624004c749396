// A stand-in engine library for the viewer's tests. It exports every alias of the export list;
// the calls a test follows append a line each to the file named by $ENGINE_DOUBLE_LOG, so the log
// outlives the library once the binding has unloaded it.
//
// Documents: a ".tree" file is an element tree written one element per line, nested by indent:
//   NAME ATTR="value" ATTR=value | text
// A file of another name whose first line is "# tree" is read the same way (a ".sgm" twin).
// Any other existing file is a document without elements whose text is the file's bytes. Element
// cursors stand on elements only (no text gaps); VmTagMoveTei reads the location ladders the
// viewer writes: ROOT, HERE, ID "(" name ")", and CHILD, DESCENDANT, ANCESTOR, FOLLOWING,
// PRECEDING or NEXT "(" n [NAME [ATTR value]] ")". Each window shown a document has a view: its
// first visible element is the one EngineDoubleSetVisible named, else the ladder
// $ENGINE_DOUBLE_FIRST_VISIBLE read from the root when that is set, else its position element;
// its last visible element is the one named, else the document's last.
// Host procedures registered with VmSetCallback are kept; EngineDoubleRaise(event, object, a, b)
// calls the one the engine would (the object's own, else the one for any object) and answers its
// result, 0 when none is registered.
// Messages offered to VmHookWindowMessage are handled when $ENGINE_DOUBLE_HANDLES lists them.
// Every handle is counted with its locks, and the stop logs how many are still locked. The
// selection VmEnumSelRanges reports is $ENGINE_DOUBLE_SELECTION: "start:length,...".
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "api/Vellumat.h"

namespace {

// Keeps the engine's state in function-local tables (handles, views, hits, graphics, print jobs,
// style rules) and answers the exported calls from them. A load builds a Tree, and RegisterDoc
// puts it behind a document handle; tags, navigators, sets and views then share that Tree, so it
// lives as long as one of them does. Tag handles are cursors: the move calls change the node
// number inside the entry, and the other tag calls read the node it stands on. Ladders all go
// through EvalLadder. Unloading a document drops its handles and views whatever their locks, and
// the stop empties the handle table.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The file is opened for appending and closed again for each line, so a line is with the system
// before the logged call returns. The variable is read each time too, so a test can switch the log
// or turn it off between calls. An unset or empty path, or a file that does not open, drops the
// line silently.
void Log(const char* format, ...) {
  const char* path = std::getenv("ENGINE_DOUBLE_LOG");
  if (!path || !*path) return;
  FILE* file = std::fopen(path, "a");
  if (!file) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  std::fclose(file);
}

unsigned long Word(VmWord word) { return static_cast<unsigned long>(word); }
unsigned long Text(const char* text) { return reinterpret_cast<unsigned long>(text); }

}  // namespace

#ifndef ENGINE_DOUBLE_WITHOUT_CMPTL
// Two build switches give the variants a binding can meet: ENGINE_DOUBLE_WITHOUT_CMPTL leaves the
// symbol out of the library, and ENGINE_DOUBLE_NULL_CMPTL keeps it but makes it answer null.
extern "C" const char* _VmGetCmptlNo_0() {
#ifdef ENGINE_DOUBLE_NULL_CMPTL
  return nullptr;
#else
  return "980701";
#endif
}
#endif

extern "C" VmEngineContext _P11160_28(VmHInstance instance, const char* title, const char* catalog,
                                      const char* entityRc, const char* setup, const char* temp,
                                      const char* sdata) {
  Log("VmStartEngine %lx %lx %lx %lx %lx %lx %lx", Word(instance), Text(title), Text(catalog),
      Text(entityRc), Text(setup), Text(temp), Text(sdata));
  // The same non-zero context on each start; the stop takes no argument, so it is not handed back
  // here.
  return 0x5eed;
}

extern "C" void _P2221a_0();

namespace {

struct Registration {
  VmEventProc proc = nullptr;
  VmWord userData = 0;
};
// A function-local static, like the other tables, is built at its first use, so it does not depend
// on the order in which globals are initialised when the library is loaded.
std::map<std::pair<VmWord, VmWord>, Registration>& Registrations() {  // (object, event)
  static std::map<std::pair<VmWord, VmWord>, Registration> registrations;
  return registrations;
}

}  // namespace

extern "C" void _Pfeb7c_16(VmWord object, VmWord event, VmEventProc proc, VmWord userData) {
  Log("VmSetCallback %lx %lx %lx %lx", Word(object), Word(event),
      reinterpret_cast<unsigned long>(proc), Word(userData));
  // There is one procedure per pair: registering again replaces the earlier one and its user data,
  // and a null procedure removes the pair.
  if (proc)
    Registrations()[{object, event}] = {proc, userData};
  else
    Registrations().erase({object, event});
}

extern "C" __attribute__((visibility("default"))) VmWord EngineDoubleRaise(VmWord event,
                                                                          VmWord object, VmWord a,
                                                                          VmWord b) {
  auto it = Registrations().find({object, event});
  // Object 0 stands for any object and is tried second, so a specific registration wins. With (5,
  // 2) and (0, 2) registered, event 2 raised for object 5 calls the first, and raised for object 6
  // the second.
  if (it == Registrations().end()) it = Registrations().find({0, event});
  if (it == Registrations().end()) return 0;
  Registration registration = it->second;  // the procedure may register again
  return registration.proc(object, event, a, b, registration.userData);
}

extern "C" VmWord _P8d3752_20(VmHWnd window, VmWord message, VmWord wparam, VmWord lparam,
                              VmWord*) {
  Log("VmHookWindowMessage %lx %lx %lx %lx", Word(window), Word(message), Word(wparam),
      Word(lparam));
  // $ENGINE_DOUBLE_HANDLES: the messages the engine handles, in hexadecimal ("201,202").
  const char* handles = std::getenv("ENGINE_DOUBLE_HANDLES");
  if (!handles) return 0;
  std::istringstream in(handles);
  // The items are compared as numbers, so "201", "0201" and "0x201" all match message 0x201. An
  // empty variable yields no item, and nothing is handled.
  for (std::string item; std::getline(in, item, ',');)
    if (std::strtoul(item.c_str(), nullptr, 16) == static_cast<unsigned long>(message)) return 1;
  return 0;
}

namespace {

// An element, linked to others by its number in Tree::nodes and not by pointer, because the vector
// moves its nodes as it grows while the tree is read. The root has parent -1.
struct Node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;  // the element's own text, before its children's
  int parent = -1;
  std::vector<int> children;
  // The half-open byte range [start, end) in Tree::text, filled in by Measure. It covers the
  // element's own text and that of its descendants, so a child's range lies inside its parent's.
  size_t start = 0;
  size_t end = 0;
};

struct Tree {
  std::string path;
  std::vector<Node> nodes;  // in document order; 0 is the root
  std::string text;
  // The document handle given out last, or 0. It may have been released since, so RegisterDoc
  // looks it up before using it again.
  VmWord handle = 0;
};

enum class Kind { kDoc, kTag, kNav, kEnt, kSsh, kSet };

// What a handle stands for. The shared tree keeps the document's data alive for a tag or set even
// after the document handle itself has been unlocked to nothing.
struct Entry {
  Kind kind;
  std::shared_ptr<Tree> tree;
  // For a tag this is the element the cursor stands on, and the move calls change it; the other
  // kinds leave it 0.
  int node = 0;
  // Starts at 1 for the caller that receives the handle; the entry is erased when an unlock brings
  // it to 0.
  long locks = 1;
  std::string name;  // an entity's
  std::vector<int> members = {};  // a tag set's elements, in document order
};

struct View {
  // Held by the view itself, so the window goes on showing the document when the host has released
  // its own handle, and VmGetViewDoc can give out a new one.
  std::shared_ptr<Tree> tree;
  // The navigator lives as long as the view; its handle is registered again when asked for.
  std::shared_ptr<Tree> navTree;
  VmWord nav = 0;
  int start = 0;     // the start element the view was opened with
  int position = 0;  // and its position element
  int firstVisible = -1;  // -1: not named
  int lastVisible = -1;
};

// A window showing a graphic: the entity's name, the zoom level (256 = 100 %) and the scroll
// position.
struct GraphicView {
  std::string entity;
  long zoom = 256;
  long x = 0;
  long y = 0;
  std::shared_ptr<Tree> tree;
};
std::map<VmWord, GraphicView>& GraphicViews() {
  static std::map<VmWord, GraphicView> views;
  return views;
}

std::map<VmWord, Entry>& Handles() {
  static std::map<VmWord, Entry> handles;
  return handles;
}
std::map<VmWord, View>& Views() {
  static std::map<VmWord, View> views;
  return views;
}

// Numbers only count up and are not used twice, even after a stop within the same load, so a stale
// handle finds nothing instead of a newer object. Starting at 0x100 leaves 0 free to mean failure.
VmWord NewHandle(Entry entry) {
  static VmWord next = 0x100;
  VmWord handle = next++;
  Handles().emplace(handle, std::move(entry));
  return handle;
}

// A handle of another kind is treated like an unknown one, which is how a call given, say, a
// document where it wants a tag comes to refuse it. The pointer stays good while other handles are
// added, since a std::map does not move its entries, and ends when this one is erased.
Entry* Find(VmWord handle, Kind kind) {
  auto it = Handles().find(handle);
  return it != Handles().end() && it->second.kind == kind ? &it->second : nullptr;
}
Entry* FindTag(VmWord handle) { return Find(handle, Kind::kTag); }
// A null entry passes through as null, so callers can chain this with FindTag and test once. The
// node pointer stays good as long as the tree, whose nodes are not added to after ReadTree.
Node* NodeOf(Entry* tag) { return tag ? &tag->tree->nodes[static_cast<size_t>(tag->node)] : nullptr; }

// One handle per document: a registered one gets one more lock.
VmWord RegisterDoc(const std::shared_ptr<Tree>& tree) {
  // The tree comparison makes sure the handle found is this document's own. A new tree has handle
  // 0, which finds no entry, so it goes on to get a handle with one lock.
  if (Entry* entry = Find(tree->handle, Kind::kDoc); entry && entry->tree == tree) {
    ++entry->locks;
    return tree->handle;
  }
  tree->handle = NewHandle({Kind::kDoc, tree, 0, 1, ""});
  return tree->handle;
}

// Each call makes a separate cursor with one lock of its own, so moving one tag does not move
// another on the same element.
VmWord NewTag(const std::shared_ptr<Tree>& tree, int node) {
  return NewHandle({Kind::kTag, tree, node, 1, ""});
}

// One line: NAME ATTR="value" ATTR=value | text
bool ParseElement(const std::string& line, Node* node) {
  // The first separator ends the attributes, and later ones belong to the text: "P N=1 | a | b"
  // gives the text "a | b". The split comes before any quotes are read, so a quoted value cannot
  // hold " | ".
  size_t bar = line.find(" | ");
  std::string head = bar == std::string::npos ? line : line.substr(0, bar);
  if (bar != std::string::npos) node->text = line.substr(bar + 3);
  std::istringstream in(head);
  if (!(in >> node->name)) return false;
  in >> std::ws;
  while (in.peek() != EOF) {
    std::string name;
    while (in.peek() != EOF && in.peek() != '=' && in.peek() != ' ') name += static_cast<char>(in.get());
    // An attribute needs its "=" directly after the name: "A" alone or "A = 1" makes the whole
    // line unreadable.
    if (name.empty() || in.get() != '=') return false;
    std::string value;
    // Quotes let a value hold spaces. Without them it ends at the next space and may be empty.
    if (in.peek() == '"') {
      in.get();
      while (in.peek() != EOF && in.peek() != '"') value += static_cast<char>(in.get());
      if (in.get() != '"') return false;
    } else {
      while (in.peek() != EOF && in.peek() != ' ') value += static_cast<char>(in.get());
    }
    node->attributes.emplace_back(name, value);
    in >> std::ws;
  }
  return true;
}

// Builds the document text depth first and notes where each element begins and ends in it. A root
// with text "ab" and two children "c" and "de" gives "abcde", with ranges 0-5, 2-3 and 3-5. It
// must run once only per tree, since it appends to the text.
void Measure(Tree& tree, int index) {
  Node& node = tree.nodes[static_cast<size_t>(index)];
  node.start = tree.text.size();
  tree.text += node.text;
  for (int child : node.children) Measure(tree, child);
  tree.nodes[static_cast<size_t>(index)].end = tree.text.size();
}

// Answers null when a line cannot be read or a second root appears, and a tree without nodes when
// the content has only blank and comment lines. Callers have to tell the two apart.
std::shared_ptr<Tree> ReadTree(const std::string& path, const std::string& content) {
  auto tree = std::make_shared<Tree>();
  tree->path = path;
  std::istringstream in(content);
  // The chain of elements from the root to the line read last, with indents growing strictly. A
  // new line pops those indented as far or further, and what is left on top is its parent: with
  // indents 0, 2, 4, 2 the fourth line pops the 4 and the first 2 and becomes the root's second
  // child. Only the relation of indents counts, not their width.
  std::vector<std::pair<size_t, int>> open;  // indent, node
  for (std::string line; std::getline(in, line);) {
    size_t indent = line.find_first_not_of(' ');
    // "# ..." is a comment; "#PNODE" names an element as the engine's own node names do.
    if (indent == std::string::npos) continue;
    if (line[indent] == '#' && (indent + 1 == line.size() || line[indent + 1] == ' ')) continue;
    Node node;
    if (!ParseElement(line.substr(indent), &node)) return nullptr;
    while (!open.empty() && open.back().first >= indent) open.pop_back();
    if (open.empty() && !tree->nodes.empty()) return nullptr;  // a second root
    int index = static_cast<int>(tree->nodes.size());
    node.parent = open.empty() ? -1 : open.back().second;
    // The number is entered with the parent before the node is added, which is right because
    // push_back below gives it exactly that number.
    if (node.parent >= 0) tree->nodes[static_cast<size_t>(node.parent)].children.push_back(index);
    tree->nodes.push_back(std::move(node));
    open.emplace_back(indent, index);
  }
  // Children were appended in order, so node numbers are document order.
  if (!tree->nodes.empty()) Measure(*tree, 0);
  return tree;
}

const char* Shown(const char* text) { return text ? text : "0"; }
unsigned long Proc(const void* proc) { return reinterpret_cast<unsigned long>(proc); }

bool Ends(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Cuts the text to size - 1 bytes and ends it with a null: "abcdef" into a size of 4 leaves "abc".
// A null buffer or a size of 0 or less is left untouched, and the caller is not told of a cut.
void CopyOut(const std::string& text, char* buffer, VmWord size) {
  if (!buffer || size <= 0) return;
  size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = 0;
}

// The location ladder tokens: words (quoted or not) and the two parentheses.
struct Token {
  std::string text;
  // Quoted words are data only: Is answers false for them, so a quoted "ROOT" or ")" is not taken
  // for a keyword or a parenthesis.
  bool quoted = false;
};

// Splits "CHILD (2 P)" into CHILD, (, 2, P and ). No value means the text cannot be read, from an
// unclosed quote or a character outside the word set; "#" is outside it, so the name #PNODE has to
// be quoted in a ladder.
std::optional<std::vector<Token>> Tokens(const char* pointer) {
  std::vector<Token> tokens;
  for (const char* p = pointer; *p;) {
    // Unsigned, because bytes from 0x80 up would be negative as a signed char, would pass for
    // blanks below, and are not allowed as arguments of isalnum.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c <= ' ') {
      ++p;
    } else if (c == '(' || c == ')') {
      tokens.push_back({std::string(1, static_cast<char>(c)), false});
      ++p;
    } else if (c == '"' || c == '\'') {
      // The closing quote must be of the same kind, so a value in double quotes may hold single
      // ones and the other way round.
      const char* close = std::strchr(p + 1, c);
      if (!close) return std::nullopt;
      tokens.push_back({std::string(p + 1, close), true});
      p = close + 1;
    } else if (std::isalnum(c) || c == '-' || c == '.' || c == '_') {
      const char* q = p;
      while (std::isalnum(static_cast<unsigned char>(*q)) || *q == '-' || *q == '.' || *q == '_') ++q;
      tokens.push_back({std::string(p, q), false});
      p = q;
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

bool Is(const Token& token, const char* keyword) {
  return !token.quoted && strcasecmp(token.text.c_str(), keyword) == 0;
}

struct StepTest {
  std::string type;  // empty: any element
  std::string attribute;
  std::string value;
};

// Names and values compare without regard to case. An empty type or attribute in the test sets no
// condition. The first attribute of the wanted name decides, and an element that lacks it fails.
bool Passes(const Node& node, const StepTest& test) {
  if (!test.type.empty() && strcasecmp(node.name.c_str(), test.type.c_str()) != 0) return false;
  if (test.attribute.empty()) return true;
  for (const auto& [name, value] : node.attributes)
    if (strcasecmp(name.c_str(), test.attribute.c_str()) == 0)
      return strcasecmp(value.c_str(), test.value.c_str()) == 0;
  return false;
}

// The positions a step walks through from `from`, in its order.
std::vector<int> Axis(const Tree& tree, int from, const std::string& keyword) {
  // The order matters, since EvalLadder counts occurrences along it. An empty list, for an unknown
  // keyword or a step that leads nowhere, makes the step fail there.
  std::vector<int> axis;
  const Node& node = tree.nodes[static_cast<size_t>(from)];
  if (keyword == "CHILD") {
    axis = node.children;
  } else if (keyword == "DESCENDANT") {
    // The elements inside this one, in document order: the numbers up to its last descendant.
    size_t last = static_cast<size_t>(from);
    // Going down through last children finds the highest number in the subtree. If root 0 has
    // children 1 and 3, with 2 inside 1 and 4 inside 3, the way from 0 is 3, 4 and the axis 1 to
    // 4; from 1 it is just 2.
    for (const Node* inner = &node; !inner->children.empty();) {
      last = static_cast<size_t>(inner->children.back());
      inner = &tree.nodes[last];
    }
    for (size_t next = static_cast<size_t>(from) + 1; next <= last; ++next)
      axis.push_back(static_cast<int>(next));
  } else if (keyword == "ANCESTOR") {
    // Nearest first, so ANCESTOR (1) is the parent and the root comes last.
    for (int up = node.parent; up >= 0; up = tree.nodes[static_cast<size_t>(up)].parent)
      axis.push_back(up);
  } else if (keyword == "FOLLOWING") {
    // All elements that start after this one, its own descendants included, because numbers follow
    // document order.
    for (size_t next = static_cast<size_t>(from) + 1; next < tree.nodes.size(); ++next)
      axis.push_back(static_cast<int>(next));
  } else if (keyword == "PRECEDING") {
    // Elements that start before this one, nearest first: its ancestors among them.
    for (int before = from - 1; before >= 0; --before) axis.push_back(before);
  } else if (keyword == "NEXT" && node.parent >= 0) {
    const std::vector<int>& row = tree.nodes[static_cast<size_t>(node.parent)].children;
    // Set only after the test in the loop, so the element itself is not among its next siblings.
    // The root has no row of siblings and gets an empty axis.
    bool after = false;
    for (int sibling : row) {
      if (after) axis.push_back(sibling);
      if (sibling == from) after = true;
    }
  }
  return axis;
}

// Walks the ladder from left to right, each term moving `at`. The result is written only when the
// whole ladder succeeds, so a caller's cursor is not left halfway. "ROOT CHILD (2) (1)" goes to
// the root, its second child, then that one's first child. A ladder that starts with a step begins
// from `here`.
bool EvalLadder(const Tree& tree, int here, const char* pointer, int* result) {
  std::optional<std::vector<Token>> tokens = Tokens(pointer);
  if (!tokens || tokens->empty()) return false;
  int at = here;
  std::string keyword;
  for (size_t i = 0; i < tokens->size();) {
    const Token& term = (*tokens)[i++];
    if (Is(term, "ROOT")) {
      at = 0;
      continue;
    }
    if (Is(term, "HERE")) {
      at = here;
      continue;
    }
    if (Is(term, "ID")) {
      // The index already stands behind the word ID, so "(", the name and ")" are at i, i + 1 and
      // i + 2. The name may be quoted or not, and the first element in document order with that ID
      // is taken.
      if (i + 2 >= tokens->size() || !Is((*tokens)[i], "(") || !Is((*tokens)[i + 2], ")"))
        return false;
      const std::string& id = (*tokens)[i + 1].text;
      i += 3;
      auto named = std::find_if(tree.nodes.begin(), tree.nodes.end(), [&](const Node& node) {
        return Passes(node, {"", "ID", id});
      });
      if (named == tree.nodes.end()) return false;
      at = static_cast<int>(named - tree.nodes.begin());
      continue;
    }
    // A step without a keyword continues the one before: CHILD (4) (1).
    if (Is(term, "(") && !keyword.empty()) {
      // Steps back onto the parenthesis, so that the check after this branch consumes it just as
      // it does after a keyword.
      --i;
    } else {
      keyword.clear();
      for (const char* name : {"CHILD", "DESCENDANT", "ANCESTOR", "FOLLOWING", "PRECEDING", "NEXT"})
        if (Is(term, name)) keyword = name;
    }
    if (keyword.empty() || i >= tokens->size() || !Is((*tokens)[i++], "(")) return false;
    std::vector<Token> inside;
    while (i < tokens->size() && !Is((*tokens)[i], ")")) inside.push_back((*tokens)[i++]);
    // The accepted forms have one, two or four words: a number, a number and a type, or those with
    // an attribute and its value. Three would be an attribute without a value. The increment also
    // passes the closing parenthesis.
    if (i++ >= tokens->size() || inside.empty() || inside.size() == 3 || inside.size() > 4)
      return false;
    if (inside[0].quoted) return false;
    char* end = nullptr;
    long occurrence = std::strtol(inside[0].text.c_str(), &end, 10);
    // Occurrences count from 1, and the number must fill the whole word: "0" and "2x" are refused.
    if (*end || occurrence < 1) return false;
    StepTest test;
    if (inside.size() >= 2) test.type = inside[1].text;
    if (inside.size() == 4) {
      test.attribute = inside[2].text;
      test.value = inside[3].text;
    }
    int found = -1;
    // Only candidates that pass the test are counted. Among children H, P, P the step CHILD (2 P)
    // passes over H, counts the first P and stops at the third child; CHILD (3 P) finds nothing
    // and the ladder fails.
    for (int candidate : Axis(tree, at, keyword))
      if (Passes(tree.nodes[static_cast<size_t>(candidate)], test) && --occurrence == 0) {
        found = candidate;
        break;
      }
    if (found < 0) return false;
    at = found;
  }
  *result = at;
  return true;
}

// Climbs from the node's parent, so an element is not its own ancestor. The steps hold the
// distance when the answer is true: 1 for the parent, 2 for the grandparent.
bool IsAncestor(const Tree& tree, int ancestor, int node, int* steps) {
  *steps = 0;
  for (int up = tree.nodes[static_cast<size_t>(node)].parent; up >= 0;
       up = tree.nodes[static_cast<size_t>(up)].parent) {
    ++*steps;
    if (up == ancestor) return true;
  }
  return false;
}

}  // namespace

extern "C" void _P2221a_0() {
  // Counted before the tables are emptied, so the log shows the handles the host had not given
  // back.
  long locked = 0;
  for (const auto& [handle, entry] : Handles())
    if (entry.locks > 0) ++locked;
  Log("locked %ld", locked);
  Log("VmStopEngine");
  Handles().clear();
  Views().clear();
  Registrations().clear();
  GraphicViews().clear();
}

// VmUnlockHandle
extern "C" VmWord _P8f3a_4(VmHandle handle) {
  Log("VmUnlockHandle %lx", Word(handle));
  auto it = Handles().find(handle);
  // An unknown handle, or one already released, answers 0xFFFF, which sets it apart from the 0 of
  // a last unlock.
  if (it == Handles().end()) return 0xFFFF;
  // Kept in a local because the erase below ends the entry. Erasing a document's handle leaves its
  // tree to the tags and views that still share it.
  long left = --it->second.locks;
  if (left <= 0) Handles().erase(it);
  return left;
}

// VmHandlesEqual
extern "C" VmWord _P111f8_8(VmHandle first, VmHandle second) {
  Log("VmHandlesEqual %lx %lx", Word(first), Word(second));
  auto a = Handles().find(first);
  auto b = Handles().find(second);
  if (a == Handles().end() || b == Handles().end()) return 0;
  // Locks and handle numbers do not count: two separate cursors are equal while they stand on the
  // same element, and stop being so when one moves.
  return a->second.kind == b->second.kind && a->second.tree == b->second.tree &&
         a->second.node == b->second.node;
}

// VmGetStorageName
extern "C" char* _P22db50_12(VmHandle handle, char* buffer, VmWord size) {
  auto it = Handles().find(handle);
  if (it == Handles().end() || it->second.kind == Kind::kNav || !it->second.tree || !buffer)
    return nullptr;
  CopyOut(it->second.tree->path, buffer, size);
  return buffer;
}

// VmLoadDoc
extern "C" VmWord _P11e92c_20(const char* systemId, const char* publicId, VmHDtd dtd,
                              VmParseProc progress, VmWord userData) {
  VmWord doc = 0;
  std::ifstream file(systemId ? systemId : "", std::ios::binary);
  if (systemId && file) {
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Each load builds a new tree, so loading one file twice gives two documents with handles of
    // their own. A tree file with an unreadable line leaves this null and the answer 0; it is not
    // taken as plain text instead.
    std::shared_ptr<Tree> tree;
    if (Ends(systemId, ".tree") || content.starts_with("# tree\n")) {
      tree = ReadTree(systemId, content);
    } else {
      tree = std::make_shared<Tree>();
      tree->path = systemId;
      tree->text = content;
    }
    if (tree) doc = RegisterDoc(tree);
  }
  Log("VmLoadDoc %s %s %lx %lx %lx = %lx", Shown(systemId), Shown(publicId), Word(dtd),
      Proc(reinterpret_cast<const void*>(progress)), Word(userData), Word(doc));
  return doc;
}

// VmUnloadDoc
extern "C" VmWord _P250ade_4(VmHDoc doc) {
  Log("VmUnloadDoc %lx", Word(doc));
  Entry* entry = Find(doc, Kind::kDoc);
  if (!entry) return 0;
  // A copy of the pointer, because the erasures below destroy the entry that holds it while the
  // comparison still needs the tree.
  std::shared_ptr<Tree> tree = entry->tree;
  std::erase_if(Views(), [&](const auto& view) { return view.second.tree == tree; });
  std::erase_if(Handles(), [&](const auto& handle) { return handle.second.tree == tree; });
  return 1;
}

// VmGetDocLength
extern "C" VmWord _P86ebc_4(VmHDoc doc) {
  Entry* entry = Find(doc, Kind::kDoc);
  return entry ? static_cast<VmWord>(entry->tree->text.size()) : 0;
}

// VmGetDocText
extern "C" char* _P87040_16(VmHDoc doc, VmWord position, VmWord length, char* buffer) {
  Log("VmGetDocText %lx %ld %ld", Word(doc), static_cast<long>(position),
      static_cast<long>(length));
  Entry* entry = Find(doc, Kind::kDoc);
  if (!entry || !buffer || position < 0 || length < 0 ||
      static_cast<size_t>(position + length) > entry->tree->text.size())
    return nullptr;
  // The range may end exactly at the end of the text. The buffer needs length + 1 bytes, one for
  // the closing null.
  std::memcpy(buffer, entry->tree->text.data() + position, static_cast<size_t>(length));
  buffer[length] = 0;
  return buffer;
}

// VmLoadDocNav
extern "C" VmWord _P8e6dc_16(VmHDoc doc, VmWord index, VmParseProc progress, VmWord userData) {
  Entry* entry = Find(doc, Kind::kDoc);
  // Any index gives a navigator; it only shows in the log. The caller owns one lock.
  VmWord nav = entry ? NewHandle({Kind::kNav, entry->tree, 0, 1, ""}) : 0;
  Log("VmLoadDocNav %lx %lx %lx %lx = %lx", Word(doc), Word(index),
      Proc(reinterpret_cast<const void*>(progress)), Word(userData), Word(nav));
  return nav;
}

// VmOpenDocView
extern "C" VmWord _P11c13c_32(VmHWnd window, VmHDoc doc, VmHSsh ssh, VmHNav nav, VmHWnd partner,
                              VmHTag startTag, VmHTag positionTag, VmWord hostFlags) {
  Log("VmOpenDocView %lx %lx %lx %lx %lx %lx %lx %lx", Word(window), Word(doc), Word(ssh),
      Word(nav), Word(partner), Word(startTag), Word(positionTag), Word(hostFlags));
  Entry* entry = Find(doc, Kind::kDoc);
  if (!entry || !window) return 0;
  Entry* navEntry = Find(nav, Kind::kNav);
  Entry* start = FindTag(startTag);
  Entry* position = FindTag(positionTag);
  // A tag of another document is ignored as if it were not given: the start falls back to the
  // root, and the position below falls back to the start.
  int startNode = start && start->tree == entry->tree ? start->node : 0;
  // Opening a second view in a window replaces the first, and the elements named visible for it go
  // back to -1.
  Views()[window] = {entry->tree, navEntry ? navEntry->tree : nullptr, nav, startNode,
                     position && position->tree == entry->tree ? position->node : startNode};
  return 1;
}

// VmCloseView
extern "C" VmWord _P45b20_4(VmHWnd window) {
  Log("VmCloseView %lx", Word(window));
  // The sum, unlike a logical or, lets both erasures run, so a window with a document and a
  // graphic loses both.
  return (Views().erase(window) + GraphicViews().erase(window)) ? 1 : 0;
}

// VmGetViewDoc
extern "C" VmWord _P8791a_4(VmHWnd window) {
  auto it = Views().find(window);
  // The caller gets a lock it has to give back: one more on the registered handle, or the first on
  // a new one if the host had released the document.
  VmWord doc = it == Views().end() ? 0 : RegisterDoc(it->second.tree);
  Log("VmGetViewDoc %lx = %lx", Word(window), Word(doc));
  return doc;
}

// VmGetViewNav
extern "C" VmWord _P87b5c_4(VmHWnd window) {
  auto it = Views().find(window);
  if (it == Views().end() || !it->second.navTree) return 0;
  View& view = it->second;
  // While the old handle is still registered it gets one more lock. After the host has released
  // it, a new handle is made from the view's own tree and remembered, so the next call finds it
  // again.
  if (Entry* nav = Find(view.nav, Kind::kNav)) {
    ++nav->locks;
    return view.nav;
  }
  view.nav = NewHandle({Kind::kNav, view.navTree, 0, 1, ""});
  return view.nav;
}

// VmViewCommand
extern "C" VmWord _P23cd2_8(VmHWnd window, VmWord command) {
  Log("VmViewCommand %lx %ld", Word(window), static_cast<long>(command));
  return Views().count(window) ? 1 : 0;
}

// VmScrollToHandle
extern "C" VmWord _P488cb0_8(VmHWnd window, VmHandle handle) {
  Log("VmScrollToHandle %lx %lx", Word(window), Word(handle));
  return Views().count(window) ? 1 : 0;
}

namespace {

// The hit ranges of each window's last VmFindText.
std::map<VmWord, std::vector<std::pair<long, long>>>& Hits() {
  static std::map<VmWord, std::vector<std::pair<long, long>>> hits;
  return hits;
}

// What a query searches for: with flag 8 the whole text, else its first quoted string, else the
// whole text.
std::string SearchedText(const std::string& query, VmWord flags) {
  if (flags & 8) return query;
  // The query `in "red fox" only` searches for red fox. The closing quote has to match the opening
  // one, and a quote that is not closed leaves the whole query as the text.
  size_t open = query.find_first_of("\"'");
  if (open == std::string::npos) return query;
  size_t close = query.find(query[open], open + 1);
  return close == std::string::npos ? query : query.substr(open + 1, close - open - 1);
}

}  // namespace

// VmFindText: the hits are the occurrences of the searched text in the view's document text,
// case-blind unless flag 1; they are the selection VmEnumSelRanges reports while
// $ENGINE_DOUBLE_SELECTION is unset. Answers the number of hits.
extern "C" VmWord _P8868_12(VmHWnd window, const char* query, VmWord flags) {
  Log("VmFindText %lx %s %ld", Word(window), Shown(query), static_cast<long>(flags));
  auto view = Views().find(window);
  std::vector<std::pair<long, long>>& hits = Hits()[window];
  // Cleared before the checks, so a search that cannot run also removes the earlier hits.
  hits.clear();
  if (view == Views().end() || !query) return 0;
  std::string text = view->second.tree->text;
  std::string wanted = SearchedText(query, flags);
  // An empty text would match at the same place without end, since the search below moves on by
  // its length.
  if (wanted.empty()) return 0;
  if (!(flags & 1)) {
    // Lowering byte by byte keeps the length, so offsets found in this copy fit the document's own
    // text.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // Searching on behind each hit keeps hits from overlapping: "aa" in "aaaa" is found at 0 and 2,
  // not at 1.
  for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + wanted.size()))
    hits.emplace_back(static_cast<long>(at), static_cast<long>(wanted.size()));
  return static_cast<VmWord>(hits.size());
}

// VmEnumSelRanges
extern "C" VmWord _P232ee_12(VmHWnd window, VmEnumProc proc, VmWord userData) {
  Log("VmEnumSelRanges %lx %lx %lx", Word(window), Proc(reinterpret_cast<const void*>(proc)),
      Word(userData));
  const char* selection = std::getenv("ENGINE_DOUBLE_SELECTION");
  if (proc && !selection) {
    for (const auto& [start, length] : Hits()[window]) {
      // The record lives only for the one call, its address passed as a word, so a procedure that
      // wants the range later must copy it.
      VmRangeRecord record{};
      record.start = start;
      record.length = length;
      // A non-zero answer from the procedure ends the listing and becomes the result; 0 asks for
      // the next range.
      if (VmWord answer = proc(reinterpret_cast<VmWord>(&record), userData)) return answer;
    }
    return 0;
  }
  if (!proc || !selection) return 0;
  std::istringstream in(selection);
  for (std::string range; std::getline(in, range, ',');) {
    VmRangeRecord record{};
    // An item not written as two numbers with a colon is passed over and the rest still reported.
    if (std::sscanf(range.c_str(), "%ld:%ld", &record.start, &record.length) != 2) continue;
    if (VmWord answer = proc(reinterpret_cast<VmWord>(&record), userData)) return answer;
  }
  return 0;
}

// VmGetRootTag
extern "C" VmWord _P8a442_4(VmHDoc doc) {
  Entry* entry = Find(doc, Kind::kDoc);
  // A plain text document has no elements and so no root tag: the answer is 0 even though the
  // handle is good.
  return entry && !entry->tree->nodes.empty() ? NewTag(entry->tree, 0) : 0;
}

// VmGetTagDoc
extern "C" VmWord _P43a28_4(VmHTag tag) {
  Entry* entry = FindTag(tag);
  return entry ? RegisterDoc(entry->tree) : 0;
}

// VmDupTag
extern "C" VmWord _P1164c_4(VmHTag tag) {
  Entry* entry = FindTag(tag);
  return entry ? NewTag(entry->tree, entry->node) : 0;
}

// VmTagParent
extern "C" VmWord _P2450a4_4(VmHTag tag) {
  Node* node = NodeOf(FindTag(tag));
  if (!node || node->parent < 0) return 0;
  // The cursor itself moves, under the same handle. At the root the call answers 0 and it stays
  // where it was, so a host can climb until it gets 0.
  FindTag(tag)->node = node->parent;
  return 1;
}

// VmTagFirstChild
extern "C" VmWord _P9155a0_4(VmHTag tag) {
  Node* node = NodeOf(FindTag(tag));
  if (!node || node->children.empty()) return 0;
  FindTag(tag)->node = node->children.front();
  return 1;
}

namespace {

// Finds the cursor's place in its parent's row and moves it by one, with direction -1 or 1. At
// either end of the row, and on the root, it answers 0 without moving.
VmWord MoveToSibling(VmHTag tag, int direction) {
  Entry* entry = FindTag(tag);
  Node* node = NodeOf(entry);
  if (!node || node->parent < 0) return 0;
  const std::vector<int>& row = entry->tree->nodes[static_cast<size_t>(node->parent)].children;
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] != entry->node) continue;
    long target = static_cast<long>(i) + direction;
    if (target < 0 || target >= static_cast<long>(row.size())) return 0;
    entry->node = row[static_cast<size_t>(target)];
    return 1;
  }
  return 0;
}

}  // namespace

// VmTagPrevSibling, VmTagNextSibling
extern "C" VmWord _P48b1ec_4(VmHTag tag) { return MoveToSibling(tag, -1); }
extern "C" VmWord _P48af50_4(VmHTag tag) { return MoveToSibling(tag, 1); }

// VmTagMoveTei
extern "C" VmWord _P24489a_8(VmHTag tag, const char* pointer) {
  Entry* entry = FindTag(tag);
  int result = 0;
  // The cursor's element is both HERE and the starting point of the first step. A ladder that
  // fails leaves the cursor where it stands.
  if (!entry || !pointer || !EvalLadder(*entry->tree, entry->node, pointer, &result)) return 0;
  entry->node = result;
  return 1;
}

// VmCompareTags
extern "C" VmWord _P88cab4_8(VmHTag first, VmHTag second) {
  Entry* a = FindTag(first);
  Entry* b = FindTag(second);
  // The answers from here on: 7 not comparable, 0 the same element, 1 the first is the second's
  // parent, 2 a higher ancestor, 3 its child, 4 a deeper descendant, 5 the first comes earlier, 6
  // later. Ancestry is tested before order, because a descendant also has the higher number and
  // would otherwise pass for a mere follower.
  if (!a || !b || a->tree != b->tree) return 7;
  if (a->node == b->node) return 0;
  int steps = 0;
  if (IsAncestor(*a->tree, a->node, b->node, &steps)) return steps == 1 ? 1 : 2;
  if (IsAncestor(*a->tree, b->node, a->node, &steps)) return steps == 1 ? 3 : 4;
  return b->node > a->node ? 5 : 6;
}

// VmGetTagName
extern "C" const char* _P216ea_4(VmHTag tag) {
  Node* node = NodeOf(FindTag(tag));
  // The pointer leads into the tree, not the cursor: moving or releasing the tag does not change
  // it, and it ends with the document's tree.
  return node ? node->name.c_str() : nullptr;
}

// VmGetTagText
extern "C" VmWord _P886c0_16(VmHTag tag, VmWord, char* buffer, VmWord size) {
  Entry* entry = FindTag(tag);
  Node* node = NodeOf(entry);
  if (!node || !buffer || size <= 0) return 0;
  // The range takes in the text of the descendants, in document order. A text cut to fit the
  // buffer still answers 1.
  CopyOut(entry->tree->text.substr(node->start, node->end - node->start), buffer, size);
  return 1;
}

// VmGetTagAttrCount
extern "C" VmWord _P887290_4(VmHTag tag) {
  Node* node = NodeOf(FindTag(tag));
  return node ? static_cast<VmWord>(node->attributes.size()) : 0;
}

// VmGetTagAttrName
extern "C" const char* _P43b70_8(VmHTag tag, VmWord index) {
  Node* node = NodeOf(FindTag(tag));
  if (!node || index < 0 || static_cast<size_t>(index) >= node->attributes.size()) return nullptr;
  return node->attributes[static_cast<size_t>(index)].first.c_str();
}

// VmGetTagAttrValue
extern "C" const char* _P221638_8(VmHTag tag, const char* attrName) {
  Node* node = NodeOf(FindTag(tag));
  if (!node || !attrName) return nullptr;
  // The first attribute of that name is taken, in any case of letters. An empty value gives an
  // empty string, which differs from the null for an attribute that is absent.
  for (const auto& [name, value] : node->attributes)
    if (strcasecmp(name.c_str(), attrName) == 0) return value.c_str();
  return nullptr;
}

// VmGetTagRange
extern "C" VmWord _P43c28_12(VmHTag tag, VmWord* startOut, VmWord* lengthOut) {
  Node* node = NodeOf(FindTag(tag));
  if (!node || !startOut || !lengthOut) return 0;
  *startOut = static_cast<VmWord>(node->start);
  *lengthOut = static_cast<VmWord>(node->end - node->start);
  return 1;
}

// VmGetTagLocation: "ROOT CHILD" and the child number of each step below the root.
extern "C" char* _P43638_12(VmHTag tag, char* buffer, VmWord size) {
  Entry* entry = FindTag(tag);
  if (!entry || !buffer) return nullptr;
  // Climbs from the element to the root, so each number goes in at the front. The second child of
  // the root's first child gives "ROOT CHILD (1) (2)", which EvalLadder reads back to the same
  // element; the root itself gives just "ROOT".
  std::vector<int> steps;
  for (int at = entry->node; at > 0;) {
    int parent = entry->tree->nodes[static_cast<size_t>(at)].parent;
    const std::vector<int>& row = entry->tree->nodes[static_cast<size_t>(parent)].children;
    steps.insert(steps.begin(), static_cast<int>(std::find(row.begin(), row.end(), at) - row.begin()) + 1);
    at = parent;
  }
  std::string ladder = "ROOT";
  if (!steps.empty()) ladder += " CHILD";
  for (int step : steps) ladder += " (" + std::to_string(step) + ")";
  CopyOut(ladder, buffer, size);
  return buffer;
}

namespace {

// Makes a new cursor at the view's start or position element. A window without a view, or one
// showing a document without elements, gives 0.
VmWord ViewTag(VmHWnd window, bool start) {
  auto it = Views().find(window);
  if (it == Views().end() || it->second.tree->nodes.empty()) return 0;
  return NewTag(it->second.tree, start ? it->second.start : it->second.position);
}

}  // namespace

// VmGetViewRootTag
extern "C" VmWord _P89e02_4(VmHWnd window) { return ViewTag(window, true); }

// VmGetFirstVisibleTag
extern "C" VmWord _P443438_4(VmHWnd window) {
  Log("VmGetFirstVisibleTag %lx", Word(window));
  VmWord tag = ViewTag(window, false);
  const char* ladder = std::getenv("ENGINE_DOUBLE_FIRST_VISIBLE");
  if (!tag) return 0;
  // The new tag stands on the view's position element and is moved in place if another is named. A
  // ladder that finds nothing leaves it there, so the call still answers a tag.
  Entry* entry = FindTag(tag);
  int node = 0;
  if (Views()[window].firstVisible >= 0)
    entry->node = Views()[window].firstVisible;
  else if (ladder && *ladder && EvalLadder(*entry->tree, 0, ladder, &node))
    entry->node = node;
  return tag;
}

// VmGetLastVisibleTag
extern "C" VmWord _P440e78_4(VmHWnd window) {
  Log("VmGetLastVisibleTag %lx", Word(window));
  auto it = Views().find(window);
  if (it == Views().end() || it->second.tree->nodes.empty()) return 0;
  const View& view = it->second;
  return NewTag(view.tree, view.lastVisible >= 0 ? view.lastVisible
                                                 : static_cast<int>(view.tree->nodes.size()) - 1);
}

// Names the view's first and last visible elements by ladders from the root (null: unchanged,
// "": not named any more). 0 when the window has no view or a ladder finds nothing.
extern "C" __attribute__((visibility("default"))) VmWord EngineDoubleSetVisible(
    VmHWnd window, const char* first, const char* last) {
  auto it = Views().find(window);
  if (it == Views().end()) return 0;
  View& view = it->second;
  // The first name is stored before the second ladder is read, so an answer of 0 for the second
  // leaves the first changed.
  for (auto [ladder, slot] : {std::pair(first, &view.firstVisible), std::pair(last, &view.lastVisible)}) {
    if (!ladder) continue;
    // An empty ladder skips the evaluation, and this -1 is stored, which is the mark for not
    // named.
    int node = -1;
    if (*ladder && !EvalLadder(*view.tree, 0, ladder, &node)) return 0;
    *slot = node;
  }
  return 1;
}

// VmFindTagAtPos: the innermost element whose range holds the position.
extern "C" VmWord _P886e2_8(VmHDoc doc, VmWord position) {
  Log("VmFindTagAtPos %lx %ld", Word(doc), static_cast<long>(position));
  Entry* entry = Find(doc, Kind::kDoc);
  if (!entry || position < 0) return 0;
  int found = -1;
  const std::vector<Node>& nodes = entry->tree->nodes;
  // There is no early exit: inner elements have higher numbers than those around them, so the last
  // match is the innermost. With ranges 0-5, 2-3 and 3-5, position 2 gives the second element and
  // position 3 the third. An element without text holds no position.
  for (size_t i = 0; i < nodes.size(); ++i)
    if (static_cast<size_t>(position) >= nodes[i].start && static_cast<size_t>(position) < nodes[i].end)
      found = static_cast<int>(i);
  return found < 0 ? 0 : NewTag(entry->tree, found);
}

// VmFollowTagLink
extern "C" void _P47600_4(VmHTag tag) {
  Log("VmFollowTagLink %lx", Word(tag));
}

// VmSelectRange
extern "C" VmWord _P86f8_12(VmHWnd window, VmWord start, VmWord length) {
  Log("VmSelectRange %lx %ld %ld", Word(window), static_cast<long>(start), static_cast<long>(length));
  return Views().count(window) ? 1 : 0;
}

// VmClearSelection
extern "C" VmWord _P43e7c_4(VmHWnd window) {
  Log("VmClearSelection %lx", Word(window));
  return Views().count(window) ? 1 : 0;
}

// VmFindDocEnt: any name is an entity of a loaded document.
extern "C" VmWord _P43058_8(VmHDoc doc, const char* name) {
  Entry* entry = Find(doc, Kind::kDoc);
  // The name is kept in the entry, where VmShowGraphic reads it. The document must be loaded and
  // the name not empty.
  VmWord entity = entry && name && *name ? NewHandle({Kind::kEnt, entry->tree, 0, 1, name}) : 0;
  Log("VmFindDocEnt %lx %s = %lx", Word(doc), Shown(name), Word(entity));
  return entity;
}

// VmShowGraphic
extern "C" VmWord _P11d65f4_24(VmHWnd window, VmHEnt entity, VmWord zoom, VmWord x, VmWord y,
                             VmWord flags) {
  Entry* entry = Find(entity, Kind::kEnt);
  Log("VmShowGraphic %lx %s %ld %ld %ld %lx", Word(window), entry ? entry->name.c_str() : "0",
      static_cast<long>(zoom), static_cast<long>(x), static_cast<long>(y), Word(flags));
  if (!entry || !window) return 0;
  // The window keeps the entity's name and tree, not its handle, so the host may release the
  // entity while it is shown. A zoom of 0 or less becomes 256.
  GraphicViews()[window] = {entry->name, zoom > 0 ? static_cast<long>(zoom) : 256,
                            static_cast<long>(x), static_cast<long>(y), entry->tree};
  return 1;
}

// VmGetGraphicEnt
extern "C" VmWord _P8bc790_4(VmHWnd window) {
  auto it = GraphicViews().find(window);
  // A new handle on each call, with one lock that the caller has to give back.
  return it == GraphicViews().end() ? 0 : NewHandle({Kind::kEnt, it->second.tree, 0, 1, it->second.entity, {}});
}

namespace {

// The member pointer picks which number is read; a window without a graphic answers 0.
long GraphicValue(VmHWnd window, long GraphicView::*field) {
  auto it = GraphicViews().find(window);
  return it == GraphicViews().end() ? 0 : it->second.*field;
}

}  // namespace

// VmGetGraphicZoom, VmGetGraphicScrollX, VmGetGraphicScrollY
extern "C" VmWord _P45e8094_4(VmHWnd window) { return GraphicValue(window, &GraphicView::zoom); }
extern "C" VmWord _P22f4436_4(VmHWnd window) { return GraphicValue(window, &GraphicView::x); }
extern "C" VmWord _P22f45d6_4(VmHWnd window) { return GraphicValue(window, &GraphicView::y); }

// VmZoomGraphicSteps: each step goes to the next level of the ladder ... 128 192 256 384 512 ...
// (every other level doubles), from a level off the ladder to the nearest one that way.
extern "C" VmWord _P9738a6_16(VmHWnd window, VmWord x, VmWord y, VmWord steps) {
  Log("VmZoomGraphicSteps %lx %ld %ld %ld", Word(window), static_cast<long>(x),
      static_cast<long>(y), static_cast<long>(steps));
  auto it = GraphicViews().find(window);
  if (it == GraphicViews().end()) return 0;
  std::vector<long> ladder;
  // Builds 16, 24, 32, 48 and so on up to 8192, 12288. One and a half times a level lies below its
  // double, so the list is sorted, as the binary searches below require.
  for (long level = 16; level <= 8192; level *= 2) {
    ladder.push_back(level);
    ladder.push_back(level * 3 / 2);
  }
  long& zoom = it->second.zoom;
  for (long step = 0; step < std::labs(static_cast<long>(steps)); ++step) {
    if (steps > 0) {
      // Upwards takes the first level above the zoom: 256 goes to 384, and 300 also to 384. At the
      // top it stays.
      auto next = std::upper_bound(ladder.begin(), ladder.end(), zoom);
      if (next != ladder.end()) zoom = *next;
    } else {
      // Downwards takes the level just before the first one not below the zoom: 256 goes to 192
      // and 300 to 256. At 16 there is none before it, and the zoom stays.
      auto next = std::lower_bound(ladder.begin(), ladder.end(), zoom);
      if (next != ladder.begin()) zoom = *--next;
    }
  }
  return 1;
}

namespace {

// The rules of the one style sheet every view shows: rule name -> (group * 33 + index) -> text.
std::map<std::string, std::map<int, std::string>>& StyleRules() {
  static std::map<std::string, std::map<int, std::string>> rules;
  return rules;
}
// The length a host's property table must have: the calls below clear, free and fill this many
// pointers.
constexpr int kPropCount = 3 * 33;

// Turns a group and an index into one table position, so group 1 with index 2 is slot 35. The slot
// is written only when both are in range.
bool PropSlot(VmWord group, VmWord index, int* slot) {
  if (group < 0 || group >= 3 || index < 0 || index >= 33) return false;
  *slot = static_cast<int>(group * 33 + index);
  return true;
}

// Rule names are stored and looked up in upper case, which makes them case-blind.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Sets a property of a rule of the views' style sheet (null text: unset).
extern "C" __attribute__((visibility("default"))) void EngineDoubleSetStyleProp(const char* rule,
                                                                               VmWord group,
                                                                               VmWord index,
                                                                               const char* text) {
  int slot = 0;
  if (!rule || !PropSlot(group, index, &slot)) return;
  // Naming a rule here creates it, even with a null text: it then exists without properties, and
  // VmGetStyleProps answers 1 for it.
  if (text)
    StyleRules()[Upper(rule)][slot] = text;
  else
    StyleRules()[Upper(rule)].erase(slot);
}

// VmGetViewSsh: one style sheet, shown by every document view.
extern "C" VmWord _P221050_4(VmHWnd window) {
  auto it = Views().find(window);
  return it == Views().end() ? 0 : NewHandle({Kind::kSsh, it->second.tree, 0, 1, "", {}});
}

// VmRefreshSshViews
extern "C" VmWord _P242c50_4(VmHSsh ssh) {
  Log("VmRefreshSshViews %lx", Word(ssh));
  return Find(ssh, Kind::kSsh) ? 1 : 0;
}

// VmClearProps, VmFreeProps, VmGetProp, VmSetProp
extern "C" void _P47754_4(char** props) {
  // Only sets the pointers to null and frees nothing, so it suits a table not yet filled. Used on
  // a filled one it would lose the strings, which VmFreeProps is there to release.
  if (props) std::fill(props, props + kPropCount, nullptr);
}
extern "C" void _P88fb6_4(char** props) {
  if (!props) return;
  for (int i = 0; i < kPropCount; ++i) {
    std::free(props[i]);
    // Nulled after freeing, so freeing the table a second time does no harm and it can be filled
    // again.
    props[i] = nullptr;
  }
}
extern "C" const char* _P45f004_12(char** props, VmWord group, VmWord index) {
  int slot = 0;
  if (!props || !PropSlot(group, index, &slot)) return nullptr;
  // An unset property reads as the word "Inherit"; null is kept for a missing table or a slot out
  // of range.
  return props[slot] ? props[slot] : "Inherit";
}
extern "C" VmWord _P48f004_16(char** props, VmWord group, VmWord index, const char* value) {
  int slot = 0;
  if (!props || !PropSlot(group, index, &slot)) return 0;
  std::free(props[slot]);
  // The table owns its own copy, allocated with strdup to match the free above and in VmFreeProps.
  // A null value unsets the property.
  props[slot] = value ? strdup(value) : nullptr;
  return 1;
}

// VmGetStyleProps, VmSetStyleProps
extern "C" VmWord _P227f2_20(VmHSsh ssh, const char* rule, VmWord, const char*, char** props) {
  if (!Find(ssh, Kind::kSsh) || !rule || !props) return 0;
  auto it = StyleRules().find(Upper(rule));
  if (it == StyleRules().end()) return 0;
  // Frees what the table held before filling it, so it must have been cleared or filled earlier,
  // not left uninitialised. For a rule that is not known the call has already returned, and the
  // table keeps its contents.
  _P88fb6_4(props);
  for (const auto& [slot, text] : it->second) props[slot] = strdup(text.c_str());
  return 1;
}
extern "C" VmWord _P23ff2_20(VmHSsh ssh, const char* rule, VmWord, const char*, char** props) {
  if (!Find(ssh, Kind::kSsh) || !rule || !props) return 0;
  std::map<int, std::string>& set = StyleRules()[Upper(rule)];
  // The table replaces the whole rule: a property set before but null in the table is gone
  // afterwards.
  set.clear();
  std::string written;
  for (int slot = 0; slot < kPropCount; ++slot) {
    if (!props[slot]) continue;
    set[slot] = props[slot];
    // Turns the slot back into group and index for the log, so slot 35 is written as 1.2.
    written += " " + std::to_string(slot / 33) + "." + std::to_string(slot % 33) + "=" + props[slot];
  }
  Log("VmSetStyleProps %lx %s%s", Word(ssh), rule, written.c_str());
  return 1;
}

// VmLoadDocSsh: the second association ($ENGINE_DOUBLE_SSH_COUNT, default 1, says how many).
extern "C" VmWord _P23be50_16(VmHDoc doc, VmWord index, VmParseProc, VmWord) {
  Entry* entry = Find(doc, Kind::kDoc);
  const char* count = std::getenv("ENGINE_DOUBLE_SSH_COUNT");
  // The index counts from 0, so with the default of 1 only index 0 gives a style sheet.
  long associations = count && *count ? std::atol(count) : 1;
  VmWord ssh = entry && index >= 0 && index < associations
                   ? NewHandle({Kind::kSsh, entry->tree, 0, 1, "", {}})
                   : 0;
  Log("VmLoadDocSsh %lx %ld = %lx", Word(doc), static_cast<long>(index), Word(ssh));
  return ssh;
}

// VmLoadDocText: a ".tree" text, or any other text as a document without elements; every text
// fails while $ENGINE_DOUBLE_FAIL_TEXT is set.
extern "C" VmWord _P12159c_24(const char* text, const char* name, const char* publicId, VmHDtd,
                              VmParseProc, VmWord) {
  VmWord doc = 0;
  const char* fail = std::getenv("ENGINE_DOUBLE_FAIL_TEXT");
  if (text && !(fail && *fail)) {
    std::shared_ptr<Tree> tree = ReadTree(name ? name : "", text);
    // Text that cannot be read as element lines, or has none, is kept whole as plain text. "P |
    // hi" becomes a tree with one element, while "two words" fails as a tree, because the second
    // word has no value.
    if (!tree || tree->nodes.empty()) {
      tree = std::make_shared<Tree>();
      tree->text = text;
    }
    doc = RegisterDoc(tree);
  }
  Log("VmLoadDocText %zu %s %s = %lx", text ? std::strlen(text) : 0, Shown(name), Shown(publicId),
      Word(doc));
  return doc;
}

// VmNavLocateEntry
extern "C" VmWord _P122cb3c_20(VmHWnd window, VmHTag tag, VmWord* flags, VmWord* level,
                               VmWord* count) {
  Node* node = NodeOf(FindTag(tag));
  Log("VmNavLocateEntry %lx %s", Word(window), node ? node->name.c_str() : "0");
  // The results are zeroed whether or not the element is found, and each pointer may be null.
  if (flags) *flags = 0;
  if (level) *level = 0;
  if (count) *count = 0;
  return node && Views().count(window) ? 1 : 0;
}

// VmShowTagInView
extern "C" VmWord _P1244c_20(VmHWnd window, VmHTag tag, VmWord makeCurrent, VmWord scroll,
                             VmWord mark) {
  Entry* entry = FindTag(tag);
  Node* node = NodeOf(entry);
  // The element's own text is logged beside its name, which tells elements of the same name apart.
  Log("VmShowTagInView %lx %s %ld %ld %ld", Word(window),
      node ? (node->name + ":" + node->text).c_str() : "0", static_cast<long>(makeCurrent),
      static_cast<long>(scroll), static_cast<long>(mark));
  return node && Views().count(window) ? 1 : 0;
}

// VmTagAtPoint: the element of the ladder $ENGINE_DOUBLE_AT_POINT read from the view's root when
// it is set, else the element numbered y in document order (the root is 0); x is not read.
extern "C" VmWord _P1127c_12(VmHWnd window, VmWord x, VmWord y) {
  Log("VmTagAtPoint %lx %ld %ld", Word(window), static_cast<long>(x), static_cast<long>(y));
  auto it = Views().find(window);
  if (it == Views().end() || it->second.tree->nodes.empty()) return 0;
  int node = 0;
  if (const char* ladder = std::getenv("ENGINE_DOUBLE_AT_POINT"); ladder && *ladder) {
    // A ladder that finds nothing answers 0, like a point outside the document, and does not fall
    // back to y.
    if (!EvalLadder(*it->second.tree, 0, ladder, &node)) return 0;
  } else {
    if (y < 0 || static_cast<size_t>(y) >= it->second.tree->nodes.size()) return 0;
    node = static_cast<int>(y);
  }
  return NewTag(it->second.tree, node);
}

// VmGetSelTextSize: the lengths of $ENGINE_DOUBLE_SELECTION together.
extern "C" VmWord _P88e46_4(VmHWnd window) {
  const char* selection = std::getenv("ENGINE_DOUBLE_SELECTION");
  if (!selection || !Views().count(window)) return 0;
  long total = 0;
  std::istringstream in(selection);
  for (std::string range; std::getline(in, range, ',');) {
    long start = 0, length = 0;
    // The starts are read but not used, and overlapping ranges count twice: "0:5,3:4" gives 9.
    // Items that do not parse add nothing.
    if (std::sscanf(range.c_str(), "%ld:%ld", &start, &length) == 2) total += length;
  }
  return total;
}

// VmNewTagSet, VmAddToTagSet ($ENGINE_DOUBLE_FAIL_ADD names an element a set refuses)
extern "C" VmWord _P45fd4_4(VmHDoc doc) {
  Entry* entry = Find(doc, Kind::kDoc);
  VmWord set = entry ? NewHandle({Kind::kSet, entry->tree, 0, 1, "", {}}) : 0;
  Log("VmNewTagSet %lx = %lx", Word(doc), Word(set));
  return set;
}
extern "C" VmWord _P205026_8(VmHTagSet tagSet, VmHTag tag) {
  Entry* set = Find(tagSet, Kind::kSet);
  Entry* entry = FindTag(tag);
  Node* node = NodeOf(entry);
  Log("VmAddToTagSet %lx %s", Word(tagSet), node ? (node->name + ":" + node->text).c_str() : "0");
  const char* refused = std::getenv("ENGINE_DOUBLE_FAIL_ADD");
  // A set takes elements of its own document only.
  if (!set || !node || set->tree != entry->tree ||
      (refused && strcasecmp(refused, node->name.c_str()) == 0))
    return 0;
  // As the engine: a text gap is no element a set can hold, and an element it holds already is
  // refused.
  if (strcasecmp(node->name.c_str(), "#PNODE") == 0) return 0;
  // The place is found by binary search in a sorted list, so members stay in document order
  // however they are added, and one already held is found right there.
  auto at = std::lower_bound(set->members.begin(), set->members.end(), entry->node);
  if (at != set->members.end() && *at == entry->node) return 0;
  set->members.insert(at, entry->node);
  return 1;
}

namespace {

// A job in progress. The current page counts from 1 and stays between 1 and the page count once
// stepped.
struct PrintJob {
  long pages = 0;
  long page = 1;
};
std::map<VmWord, PrintJob>& PrintJobs() {
  static std::map<VmWord, PrintJob> jobs;
  return jobs;
}

}  // namespace

// VmBeginPrintJob: $ENGINE_DOUBLE_PAGES pages (default 5).
extern "C" VmWord _P22e560_44(VmHDoc doc, VmHTagSet tagSet, VmHSsh ssh, VmHNav nav,
                              VmWord flags, VmHDC dc, VmWord dpiX, VmWord dpiY, VmWord width,
                              VmWord height, VmWord* pageCount) {
  Entry* set = Find(tagSet, Kind::kSet);
  std::string members;
  if (set)
    for (int node : set->members) members += " " + set->tree->nodes[static_cast<size_t>(node)].name;
  const char* pages = std::getenv("ENGINE_DOUBLE_PAGES");
  // Job numbers come from a counter and table of their own, so VmUnlockHandle does not release a
  // job; VmEndPrintJob does.
  static VmWord next = 0x900;
  VmWord job = Find(doc, Kind::kDoc) ? next++ : 0;
  if (job) PrintJobs()[job] = {pages && *pages ? std::atol(pages) : 5, 1};
  Log("VmBeginPrintJob %lx %lx %lx %lx %ld %s %ld %ld %ld %ld = %lx%s", Word(doc), Word(tagSet),
      Word(ssh), Word(nav), static_cast<long>(flags), dc ? "dc" : "0", static_cast<long>(dpiX),
      static_cast<long>(dpiY), static_cast<long>(width), static_cast<long>(height), Word(job),
      members.c_str());
  // A job that could not begin reports 0 pages, so the host does not read a stale count.
  if (pageCount) *pageCount = job ? PrintJobs()[job].pages : 0;
  return job;
}

// VmPrintJobStep: code 0 to the first page, 1 back a page, 4 on a page; 0 past either end.
extern "C" VmWord _P924146_12(VmWord job, VmHDC, VmWord code) {
  Log("VmPrintJobStep %lx %ld", Word(job), static_cast<long>(code));
  auto it = PrintJobs().find(job);
  if (it == PrintJobs().end()) return 0;
  long& page = it->second.page;
  if (code == 0) {
    page = 1;
    return 1;
  }
  // An unknown code turns into page 0 and is refused with the pages out of range. On page 5 of 5,
  // code 4 asks for 6 and gets 0, and the job stays on page 5, so a host can step until it gets 0.
  long to = code == 1 ? page - 1 : code == 4 ? page + 1 : 0;
  if (to < 1 || to > it->second.pages) return 0;
  page = to;
  return 1;
}

// VmPrintJobPage
extern "C" VmWord _P129e8f4_8(VmWord job, VmHDC) {
  auto it = PrintJobs().find(job);
  Log("VmPrintJobPage %lx %ld", Word(job), it == PrintJobs().end() ? 0L : it->second.page);
  return it == PrintJobs().end() ? 0 : 1;
}

// VmEndPrintJob
extern "C" void _P477534_4(VmWord job) {
  Log("VmEndPrintJob %lx", Word(job));
  // Ending a job that is unknown or already ended changes nothing.
  PrintJobs().erase(job);
}

// VmGetGraphicWidth, VmGetGraphicHeight: a figure's size grows with its entity's name.
extern "C" VmWord _P22f5a70_4(VmHWnd window) {
  auto shown = GraphicViews().find(window);
  // An entity named with four letters is 140 wide here and 60 high in the call below, so graphics
  // with names of different lengths can be told apart by size.
  return shown == GraphicViews().end() ? 0 : static_cast<VmWord>(100 + 10 * shown->second.entity.size());
}
extern "C" VmWord _P45e8ba0_4(VmHWnd window) {
  auto shown = GraphicViews().find(window);
  return shown == GraphicViews().end() ? 0 : static_cast<VmWord>(40 + 5 * shown->second.entity.size());
}
