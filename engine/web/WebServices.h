// What the engine context asks of the webs: an anchor's web, the other ends of its links,
// showing an anchor, and making anchors and links.
//
// Webs and anchors are opaque here. The base answers "nothing there"; the web code installs the
// real implementation, tests install recording fakes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ServiceSlot.h"

namespace vm {

class DocView;
class ExtId;
class SgmlDoc;
class Web;
class WebAnchor;

class WebServices : public ServiceSlot<WebServices> {
 public:
  WebServices() = default;
  WebServices(const WebServices&) = delete;
  WebServices& operator=(const WebServices&) = delete;
  virtual ~WebServices() = default;

  virtual Web* AnchorWeb(WebAnchor*) { return nullptr; }
  // The other end of every link of the web that touches the anchor, in collection order.
  virtual std::vector<WebAnchor*> CollectLinkEnds(Web*, WebAnchor*) { return {}; }
  // Asks the anchor's web to show it, in the view when one is given.
  virtual void LocateAnchor(WebAnchor*, DocView*) {}
  // A new anchor, or none.
  virtual WebAnchor* AddTextAnchor(Web*, SgmlDoc*, int32_t /*start*/, int32_t /*length*/) {
    return nullptr;
  }
  virtual WebAnchor* AddGraphicAnchor(Web*, ExtId*, int32_t /*left*/, int32_t /*top*/,
                                      int32_t /*width*/, int32_t /*height*/, int32_t /*zoom*/) {
    return nullptr;
  }
  // Every open web with an entry for the document indexes its anchors in the document.
  virtual void AttachDocument(SgmlDoc*) {}
  // The open web loaded from an identifier equal to this one, or none.
  virtual Web* FindWeb(ExtId*) { return nullptr; }
  // A new web read from a web document loaded from the identifier, added to the open webs; none
  // when the document holds no web.
  virtual Web* AddWebFromDocument(SgmlDoc*, ExtId*) { return nullptr; }
  // The count of documents that opened the web through DOCWEB; negative for a web the host
  // opened itself.
  virtual int DocWebCount(Web*) { return -1; }
  virtual void SetDocWebCount(Web*, int) {}
  virtual bool IsEditing(Web*) { return false; }
  virtual bool IsModified(Web*) { return false; }
  // Saves the web to its own storage.
  virtual void SaveWeb(Web*) {}
  virtual void EndEdit(Web*) {}
  // Closes the web and takes it out of the open webs.
  virtual void DeleteWeb(Web*) {}

  // Links the anchors; with notify set the web is marked modified and the views refreshed.
  virtual void AddLink(Web*, WebAnchor*, WebAnchor*, int /*notify*/) {}
};

}  // namespace vm
