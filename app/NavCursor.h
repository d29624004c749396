// The viewer's position in a vehicle's navigator (NAVIGATOR > MAINGRP > SUBGRP > TITLE ...) and
// what follows from it: level, group number or information-type code, document type and entry
// text. Also the table from information-type codes to document types.
#pragma once

#include <optional>
#include <string>

#include "EngineHandle.h"

namespace trevik {

// The engine reports element names in capitals; these compare exactly.
inline constexpr const char* kNavigatorElement = "NAVIGATOR";
inline constexpr const char* kMainGroupElement = "MAINGRP";
inline constexpr const char* kSubGroupElement = "SUBGRP";
inline constexpr const char* kTitleElement = "TITLE";

struct InfoType {
  const char* code;
  int type;           // a document type; -1 ends the table
  const char* name;   // the NAME value that picks this code for its type, or null
};
extern const InfoType InfoTypeTable[];

// True when the text holds only " ()0123456789." (a numbering suffix such as " (2)").
bool IsNumberSuffix(const std::string& text);

// A value written into a location ladder as one quoted word, with the quote it does not contain;
// none when it contains both.
std::optional<std::string> TeiQuoted(const std::string& value);

class CNavCursor {
 public:
  CNavCursor() = default;
  // Duplicates the other's element and copies its fields.
  CNavCursor(const CNavCursor& other);
  CNavCursor& operator=(const CNavCursor& other);
  virtual ~CNavCursor() = default;

  void Refresh();
  static void ReadLevelAndCode(const CEngineHandle& element, int* level, std::string* code);
  static int TypeFromCode(const std::string& code);
  static std::string CodeForType(int type, const std::string& nameText);
  std::string ImageKey() const;
  static std::string ChildImageKey(const CEngineHandle& element);
  static std::string SectionOf(const CEngineHandle& element);
  void GoChild(int key);
  void GoUp();
  bool HasAnchor() const;
  std::string GetLocation() const { return handle_.GetLocation(); }
  void SetTo(const CEngineHandle& handle);
  void LocateSection(const std::string& section, int type, const std::string& nameText,
                     const std::string& title);
  // Gives the handle back (before the engine stops); the fields stay.
  void Release() { handle_.Reset(); }

  const CEngineHandle& Handle() const { return handle_; }
  int InfoTypeOf() const { return infoType_; }
  const std::string& Title() const { return title_; }
  int Level() const { return level_; }
  const std::string& Code() const { return code_; }

 private:
  CEngineHandle handle_;
  int infoType_ = 0;
  std::string title_;
  int level_ = 0;
  std::string code_;
};

}  // namespace trevik
