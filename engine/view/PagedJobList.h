// The paged print jobs a host holds between calls, by the value it holds. The list belongs to the
// engine context, so a job goes with the engine whichever call began it, and a value is a number
// never handed out again in the process: a stale one (a job ended, or one of an engine stopped
// since) names nothing, even when a new job took the old one's memory.
#pragma once

#include <cstdint>
#include <map>

namespace vm {

class PrintDocView;

class PagedJobList {
 public:
  PagedJobList() = default;
  PagedJobList(const PagedJobList&) = delete;
  PagedJobList& operator=(const PagedJobList&) = delete;
  // Ends the jobs still open.
  ~PagedJobList() { EndAll(); }

  // Takes the job (its view on its printer device); answers its value.
  uint64_t Add(PrintDocView* view);
  PrintDocView* Find(uint64_t value) const;
  // The job leaves the list, then its device lets its view go, and the view its job and laid-out
  // pages (a host call from there finds the value dead). Nothing for a value that names no job.
  void End(uint64_t value);
  void EndAll();
  bool IsEmpty() const { return jobs_.empty(); }

 private:
  std::map<uint64_t, PrintDocView*> jobs_;
};

}  // namespace vm
