// The graphical navigator: pages of pictures, one per entry of the vehicle's navigator, generated
// as gndoc SGML under unique "grnav://" names and handed to the engine when it opens them. A page
// shows the children of its own cursor: up to twelve pictures on a grid around a large picture of
// the group (levels 0 to 2), or a list of titles with their nested anchors (deeper).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "EngineHandle.h"
#include "NavCursor.h"
#include "api/Vellumat.h"

namespace trevik {

class CTrevikDoc;
class RKVDataTip;

// The twelve child positions (row, column before the page shift) in the order children take them.
struct GnCellPosition {
  int row;
  int column;
};
extern const GnCellPosition GnCellPositions[12];

// A text or attribute value written into a page: "&", "<" and "'" as character references.
std::string GnEscape(const std::string& text);

class CGraphNavigator {
 public:
  // With a document: section files are looked up in its database, links open its files and move
  // its text navigator, and the data tip lives over its navigator pane. Without one (tests, the
  // fuzz target) entries have no file and links only move the cursor.
  explicit CGraphNavigator(CTrevikDoc* document = nullptr);
  virtual ~CGraphNavigator();
  CGraphNavigator(const CGraphNavigator&) = delete;
  CGraphNavigator& operator=(const CGraphNavigator&) = delete;

  void SetModel(std::string model) { model_ = std::move(model); }
  const std::string& Model() const { return model_; }
  // Takes over the text navigator's position; a new position starts at the first page.
  void SetCursorFrom(const CNavCursor& cursor);
  CNavCursor& Cursor() { return cursor_; }
  int StartIndex() const { return startIndex_; }
  void SetStartIndex(int start) { startIndex_ = static_cast<std::int16_t>(start); }
  const CEngineHandle& Highlight() const { return highlight_; }

  // Names the next page and asks the engine to load it; the HDOC (a lock for the caller) or 0.
  VmHDoc OpenPage();
  const std::string& LastPageName() const { return lastPageName_; }
  // The page text for the engine's open-entity request, host-owned; null for a page without cells.
  char* ProvidePage(VmWord object, const char* name, std::uint32_t* flags);
  // A copy of the page text from the C allocator (the engine gives it back through event 48),
  // or null when the page has no cells.
  char* BuildPage(int start);
  // The same text as a string; empty when the page has no cells.
  std::string BuildPageText(int start);
  // A gnlink element was clicked; answers 1.
  VmWord OnLink(VmHWnd window, const CEngineHandle& link, VmWord record);

  void ShowTip(int x, int y, const std::string& text);
  void HideTip();
  RKVDataTip* Tip() const { return tip_.get(); }

  static int OnQuietProgress(const VmParseRecord* record, VmWord userData);
  // Event 43 over a page: the description of the picture under the mouse in the data tip.
  static VmWord OnEngineCursor(VmWord object, VmWord event, VmWord a, VmWord b, VmWord userData);

 private:
  void BuildCells(const char* childName, int start, int pageSize, bool lookUp, bool grid);
  void AddNestedEntries(const CEngineHandle& entry, const std::string& doc);
  void AddCentreCell(const char* opening);
  std::string FindSectionFile(const CEngineHandle& entry);
  void Descend(const CEngineHandle& link);
  bool IsHighlight(const CEngineHandle& entry) const;

  int pageShift_ = 0;
  int pageSequence_ = 0;
  CEngineHandle highlight_;
  std::int16_t startIndex_ = 0;
  std::string model_;
  CNavCursor cursor_;
  CTrevikDoc* document_;
  std::string cells_;
  std::string internalSubset_;
  std::string lastPageName_;
  std::unique_ptr<RKVDataTip> tip_;
};

}  // namespace trevik
