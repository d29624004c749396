// The records of the host context's virtual-file tables: texts the host lends from memory
// (MemTextEntry) and read procedures it names (ProcTextEntry), each keyed by its virtual name.
// The exports that load from memory or through a procedure put them in for the length of a load.
#pragma once

#include <string>

#include "api/Vellumat.h"
#include "core/HashTable.h"

namespace vm {

class VirtualFileEntry : public HashRecord {
 public:
  explicit VirtualFileEntry(std::string name) : name_(std::move(name)) {}
  const char* KeyText() const override { return name_.data(); }
  size_t KeyLength() const override { return name_.size(); }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

class MemTextEntry : public VirtualFileEntry {
 public:
  // The text stays the host's; it is read while the load runs.
  MemTextEntry(std::string name, const char* text)
      : VirtualFileEntry(std::move(name)), text_(text) {}
  const char* Text() const { return text_; }

 private:
  const char* text_;
};

// The host read procedure type, VmReadProc, is declared in the public header.

class ProcTextEntry : public VirtualFileEntry {
 public:
  ProcTextEntry(std::string name, VmReadProc proc, VmWord data)
      : VirtualFileEntry(std::move(name)), proc_(proc), data_(data) {}
  VmReadProc Proc() const { return proc_; }
  VmWord Data() const { return data_; }

 private:
  VmReadProc proc_;
  VmWord data_;
};

}  // namespace vm
