// The printer list and the DCs of its printers.
#include "view/PrinterList.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "gdi/DocumentDone.h"
#include "print/PrinterSource.h"
#include "sys/Profile.h"
#include "view/Dlg.h"

namespace vm {

namespace {

// Gathers the printers from the profile, the print server and the built-in PDF driver into one
// list, keeps one of them current and makes device contexts for it. PrintersCreate only marks the
// library as loaded; the first Printers call after it builds the list, and PrintersDestroy frees
// it. CreateDC on the list fills in the current entry's paper defaults before asking the entry for
// its DC. Both kinds of printer draw into a PDF, and for a queue a procedure tied to the DC
// submits the finished file.
constexpr int kPrinterDpi = 600;

// The list of a loaded library: read on first use, so a process that never prints never asks the
// print server.
struct ListSlot {
  bool loaded = false;
  std::unique_ptr<PrinterList> list;
};

ListSlot& Slot() {
  static ListSlot slot;
  return slot;
}

// "A,B,C" split at its first two commas; false without both or with an empty part.
bool SplitPrinterText(const std::string& text, std::string& device, std::string& driver, std::string& port) {
  size_t first = text.find(',');
  if (first == std::string::npos) return false;
  size_t second = text.find(',', first + 1);
  if (second == std::string::npos) return false;
  device = text.substr(0, first);
  driver = text.substr(first + 1, second - first - 1);
  // The port takes all that follows the second comma, so "A,B,C,D" gives the port "C,D".
  port = text.substr(second + 1);
  return !device.empty() && !driver.empty() && !port.empty();
}

// A private folder (mode 0700) for one queue job's file, removed when the last holder lets it go.
class JobFolder {
 public:
  static std::shared_ptr<JobFolder> Make() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vellumat-print-XXXXXX";
    // mkdtemp writes the name it picked over the X's in the string's own buffer, so the pattern
    // holds the real path afterwards.
    if (!mkdtemp(pattern.data())) return nullptr;
    // The constructor is private, which rules out make_shared here.
    return std::shared_ptr<JobFolder>(new JobFolder(pattern));
  }
  ~JobFolder() { rmdir(path_.c_str()); }
  JobFolder(const JobFolder&) = delete;
  JobFolder& operator=(const JobFolder&) = delete;
  std::string File() const { return path_ + "/job.pdf"; }

 private:
  explicit JobFolder(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace

bool PrinterEntry::IsPdfPrinter() const { return driver == print::kPdfDriver; }

void PrinterEntry::TakeDefaults() {
  // A second call must not overwrite what the setup dialog or an earlier call put in the options.
  if (optionsSet) return;
  optionsSet = true;
  print::PaperSize paper = print::SystemPaper();
  if (driver == print::kQueueDriver) {
    // The queue's default media comes first; the server is asked only when the queue prints.
    std::vector<print::PaperSize> papers = print::Source().Papers(device);
    // A queue that reports no papers keeps the system paper set above.
    if (!papers.empty()) paper = papers.front();
    options.landscape = print::Source().Landscape(device);
  }
  options.paperName = paper.name;
  options.paperWidthPt = paper.widthPt;
  options.paperHeightPt = paper.heightPt;
}

gdi::HDC PrinterEntry::CreateDC() const {
  // The page size comes straight from the options, so TakeDefaults has to run first, as
  // PrinterList::CreateDC does.
  const int width = options.PageWidthPt();
  const int height = options.PageHeightPt();
  if (IsPdfPrinter()) {
    const std::string& path = options.outputPath.empty() ? port : options.outputPath;
    return gdi::CreatePdfDC(path.c_str(), width, height, kPrinterDpi);
  }
  // A queue prints the finished file: written in a private folder, handed on at EndDoc, removed.
  // The folder goes with the DC's procedure, so an aborted or dropped job removes it too.
  std::shared_ptr<JobFolder> folder = JobFolder::Make();
  if (!folder) return 0;
  gdi::HDC dc = gdi::CreatePdfDC(folder->File().c_str(), width, height, kPrinterDpi);
  if (!dc) return 0;
  // The procedure runs when the document ends and holds its own copy of the name, because
  // PrintersDestroy may have freed this entry by then.
  std::string queue = device;
  gdi::SetDocumentDoneProc(dc, [queue, folder](const std::string& written, const std::string& title) {
    print::SubmitResult result = print::SubmitPdf(queue, title, written);
    if (!result.error.empty())
      std::fprintf(stderr, "vellumat: printing on %s: %s\n", queue.c_str(), result.error.c_str());
    // The file goes whether or not the queue took it, and before the folder does: rmdir in
    // ~JobFolder removes only an empty folder.
    std::remove(written.c_str());
    return result.jobId > 0;
  });
  return dc;
}

PrinterList::PrinterList() {
  for (const std::string& device : sys::GetProfileKeys("devices")) {
    std::string value = sys::GetProfileString("devices", device, "");
    size_t comma = value.find(',');
    std::string driver = value.substr(0, comma);
    // A value without a comma is all driver and gives a single entry with an empty port.
    if (comma == std::string::npos) {
      Add(driver, device, "");
      continue;
    }
    // One entry per port: "DRV,P1,P2" adds DRV on P1 and then DRV on P2.
    for (size_t start = comma + 1;;) {
      size_t end = value.find(',', start);
      Add(driver, device, value.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  for (const print::Destination& queue : print::Source().Destinations()) {
    if (queue.isDefault) serverDefault_ = queue.name;
    // A queue's entry uses its name as both device and port, so only a profile line with the queue
    // driver and that same port counts as already listed.
    if (!Find(queue.name, print::kQueueDriver, queue.name)) Add(print::kQueueDriver, queue.name, queue.name);
  }
  // Added unconditionally, so the list is never empty and front() below is valid.
  Add(print::kPdfDriver, print::kPdfDevice, print::DefaultPdfPath());
  // The fallback has to be set before SelectPrinter, which returns without touching current_ when
  // the profile and the server name nothing usable.
  current_ = entries_.front().get();
  SelectPrinter(nullptr);
}

PrinterEntry* PrinterList::Find(const std::string& device, const std::string& driver, const std::string& port) const {
  for (const auto& entry : entries_)
    if (entry->device == device && entry->driver == driver && entry->port == port) return entry.get();
  return nullptr;
}

PrinterEntry* PrinterList::Add(std::string driver, std::string device, std::string port) {
  auto entry = std::make_unique<PrinterEntry>();
  entry->driver = std::move(driver);
  entry->device = std::move(device);
  entry->port = std::move(port);
  entries_.push_back(std::move(entry));
  // The pointer stays good as the vector grows, since each entry is its own heap object.
  return entries_.back().get();
}

void PrinterList::SelectPrinter(const char* text) {
  std::string chosen;
  if (text) {
    chosen = text;
  } else {
    chosen = sys::GetProfileString("windows", "device", "");
    // The server's default counts only when the profile names no device; a profile text that is
    // present but malformed leaves the current printer as it was.
    if (chosen.empty() && !serverDefault_.empty()) {
      if (PrinterEntry* entry = Find(serverDefault_, print::kQueueDriver, serverDefault_)) current_ = entry;
      return;
    }
  }
  std::string device, driver, port;
  if (!SplitPrinterText(chosen, device, driver, port)) return;
  PrinterEntry* entry = Find(device, driver, port);
  current_ = entry ? entry : Add(driver, device, port);
}

gdi::HDC PrinterList::CreateDC() const {
  if (!current_) return 0;
  current_->TakeDefaults();
  return current_->CreateDC();
}

void PrinterList::FillCombo(Dlg& dialog, int combo) const {
  int selected = -1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Rows go in by list order because Chosen uses the row number as an index into entries_.
    dialog.ComboAdd(combo, entries_[i]->Label());
    if (entries_[i].get() == current_) selected = static_cast<int>(i);
  }
  if (selected >= 0) dialog.ComboSetCurSel(combo, selected);
}

PrinterEntry* PrinterList::Chosen(Dlg& dialog, int combo) const {
  int index = dialog.ComboCurSel(combo);
  return index >= 0 && static_cast<size_t>(index) < entries_.size() ? entries_[index].get() : nullptr;
}

bool PrinterList::TakeChosen(Dlg& dialog, int combo) {
  PrinterEntry* entry = Chosen(dialog, combo);
  if (!entry) return false;
  current_ = entry;
  return true;
}

PrinterList* Printers() {
  ListSlot& slot = Slot();
  // Once PrintersDestroy has cleared the flag, this returns null instead of building the list
  // again.
  if (slot.loaded && !slot.list) slot.list = std::make_unique<PrinterList>();
  return slot.list.get();
}
void PrintersCreate() { Slot().loaded = true; }
void PrintersDestroy() {
  Slot().loaded = false;
  // Frees the entries too, so pointers obtained from the list must not be used after this.
  Slot().list.reset();
}

}  // namespace vm
