// A document: its views in the order they joined, its title and path, the modified flag and its
// command table.
#pragma once

#include <string>
#include <vector>

#include "afx/CmdTarget.h"

namespace vm::afx {

class View;

class Document : public CmdTarget {
 public:
  ~Document() override;

  // The new-document processing's hook; true to go on.
  virtual bool OnNewDocument() { return true; }
  // Opens the file for reading (its name mapped as every file name is) and reads nothing; a
  // failure shows "Failed to open document." and answers false.
  virtual bool OnOpenDocument(const std::string& path);
  // Runs when the frame closes, before its windows go.
  virtual void OnCloseDocument() {}

  void AddView(View* view);
  void RemoveView(View* view);
  const std::vector<View*>& Views() const { return views_; }

  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);
  const std::string& PathName() const { return pathName_; }
  // Sets the path and, as the title, its last component; touches no file. addToRecent also puts
  // the path at the top of the application's recent-file list.
  void SetPathName(const std::string& path, bool addToRecent = true);

 private:
  std::vector<View*> views_;
  bool modified_ = false;
  std::string title_;
  std::string pathName_;
};

}  // namespace vm::afx
