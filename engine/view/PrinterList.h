// The printers the engine knows, engine-wide, and the one it prints on. Read at library load from
// WIN.INI's [devices] (driver, then one entry per port), then the print server's queues not named
// there, then the built-in PDF printer; [windows] "device", else the server's default queue, else
// the first entry, is current. Entries are only ever added, so an entry's place in the list never
// changes and dialogs name entries by it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "print/PrinterOptions.h"

namespace vm {

class Dlg;

struct PrinterEntry {
  std::string driver;
  std::string device;
  std::string port;
  print::PrinterOptions options;  // the setup dialog's choices, used by the next DC
  // The options hold the printer's own defaults or a choice already (TakeDefaults has nothing
  // more to do).
  bool optionsSet = false;

  // As the printer lists show it: "DEVICE on PORT".
  std::string Label() const { return device + " on " + port; }
  bool IsPdfPrinter() const;
  // The paper and orientation the printer prints on unless told otherwise, unless something was
  // chosen already: a queue's own defaults from the print server, else the system's paper.
  void TakeDefaults();
  // A PDF DC at 600 dpi on the entry's paper: the PDF printer writes its file (the options' path,
  // else the port); a queue's DC writes a private temporary file that EndDoc hands to the queue,
  // titled with the document name StartDoc gives, and then removes. 0 when it cannot be made.
  gdi::HDC CreateDC() const;
};

class PrinterList {
 public:
  PrinterList();

  // Makes the printer named "DEVICE,DRIVER,PORT" current, appending it when no entry has those
  // three; none names [windows] "device", else the server's default queue. A text without both
  // commas, or with an empty part, changes nothing.
  void SelectPrinter(const char* text);

  const std::vector<std::unique_ptr<PrinterEntry>>& Entries() const { return entries_; }
  PrinterEntry* Current() const { return current_; }
  // A DC for the current printer; 0 without one.
  gdi::HDC CreateDC() const;

  // The dialogs' printer combo box: every entry's label in list order, the current one selected.
  void FillCombo(Dlg& dialog, int combo) const;
  // The chosen entry becomes current (true); with none chosen nothing changes (false).
  bool TakeChosen(Dlg& dialog, int combo);
  // The chosen entry, or none.
  PrinterEntry* Chosen(Dlg& dialog, int combo) const;

 private:
  PrinterEntry* Find(const std::string& device, const std::string& driver, const std::string& port) const;
  PrinterEntry* Add(std::string driver, std::string device, std::string port);

  std::vector<std::unique_ptr<PrinterEntry>> entries_;
  PrinterEntry* current_ = nullptr;
  std::string serverDefault_;  // the server's default queue, or empty
};

// The library's list (none before PrintersCreate), read at its first use.
PrinterList* Printers();
void PrintersCreate();
void PrintersDestroy();

}  // namespace vm
