// The open webs, each loaded once per web file, and the bookmarked anchors of all of them.
#pragma once

#include <memory>
#include <vector>

namespace vm {

class ExtId;
class SgmlDoc;
class WebAnchorImpl;
class WebImpl;

class WebList {
 public:
  WebList();
  ~WebList();
  WebList(const WebList&) = delete;
  WebList& operator=(const WebList&) = delete;

  // Takes the web, appends it and activates it (its anchors indexed in the loaded documents,
  // its bookmarks listed, its graphics' hotspots rebuilt).
  WebImpl* AddWeb(std::unique_ptr<WebImpl> web);
  // The open web of an equal identifier, else of the same file after links (device and inode);
  // none for a web on its way out or out of the name lookup.
  WebImpl* FindWeb(ExtId* entity) const;
  // Whether a web in the list (one on its way out or out of the name lookup too) was read from
  // the file the path leads to: the same path, or the same file by identity, so that links and
  // other spellings of the name count.
  bool HoldsFile(const char* path) const;
  // Whether the web was read from the file the path leads to (the same path or file).
  static bool ReadFrom(const WebImpl& web, const char* path);
  // Whether the web is in the list.
  bool Holds(const void* web) const;
  // Undoes the web's activation (index entries, hotspots, bookmarks, dialogs and handles) and
  // deletes it.
  void DeleteWeb(WebImpl* web);
  const std::vector<std::unique_ptr<WebImpl>>& Webs() const { return webs_; }

  // Every open web indexes its anchors in the newly loaded document.
  void AttachDocument(SgmlDoc* document);

  // Bookmarks, newest first.
  const std::vector<WebAnchorImpl*>& Bookmarks() const { return bookmarks_; }
  void AddBookmark(WebAnchorImpl* anchor);
  void RemoveBookmark(WebAnchorImpl* anchor);
  // The web's anchors leave the bookmark list.
  void TakeWebBookmarks(WebImpl* web);
  // The host hears the web goes (14), then that the marks changed (15).
  void TellWebGoing(WebImpl* web);
  // A removed anchor leaves the bookmark list; true when it was there.
  bool TakeBookmark(WebAnchorImpl* anchor);
  // The host hears of a removed anchor already out of the list: the marks changed (15, when it
  // was a bookmark), then its dialogs and handle go (21).
  void TellAnchorRemoved(WebAnchorImpl* anchor, bool bookmarked);

 private:
  std::vector<std::unique_ptr<WebImpl>> webs_;
  std::vector<WebAnchorImpl*> bookmarks_;
};

}  // namespace vm
