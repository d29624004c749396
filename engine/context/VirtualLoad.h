// Loads from a text in the host's memory or through a host read procedure: the text or procedure
// is registered under a virtual file name for the length of one load, which then reads that name
// like a file (the context's OpenInput finds it before the file system).
#pragma once

#include <functional>

#include "api/Vellumat.h"

namespace vm {

class ExtId;
class HostContext;

// The families that load through virtual files, each with its own name form.
enum class VirtualFamily { kDtd, kDoc, kSsh, kNav, kWeb };

// The family's load of an identifier, answering a handle or 0.
using VirtualFileLoader = std::function<VmWord(ExtId* entity)>;

// Without a host-given name, one is made from the family's form and the library's counter,
// which then advances. An entry of that name already registered (a load in progress under it)
// serves this load too; otherwise this load's entry goes in and only it is removed afterwards.
// A null text or procedure is a missing argument: 0, and the counter stays.
VmWord LoadVirtualText(HostContext& host, VirtualFamily family, const char* text,
                       const char* name, const char* publicId, const VirtualFileLoader& load);
VmWord LoadVirtualProc(HostContext& host, VirtualFamily family, VmReadProc proc, VmWord data,
                       const char* name, const char* publicId, const VirtualFileLoader& load);

}  // namespace vm
