// Entity input through the host: memory texts, read procedures, remembered local copies, the
// host's answers to VM_EV_OPEN_ENTITY, VM_EV_RESOLVE_PUBLIC_ID and VM_EV_SDATA_FONT, and local
// copies of entities that are not files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

#include "context/HostContext.h"
#include "context/HostInStreams.h"
#include "context/LibraryGlobals.h"
#include "context/VirtualFileEntry.h"
#include "core/OutFile.h"
#include "core/PathOps.h"
#include "core/StrFormat.h"
#include "core/TempFileTable.h"
#include "sgml/parser/SdataFontRequest.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/FileInStream.h"
#include "sys/PathMapping.h"

namespace vm {

namespace {

// Finds the bytes or the local file behind an entity name. OpenInput yields a stream and
// ResolveEntityFile a path; both consult the registered memory texts and read procedures, the
// table of remembered copies and the host, and end with the name itself as a file. When a path is
// needed but only a stream exists, the bytes are copied to a new temp file, which is remembered
// under the entity's name for later calls. Public identifiers and SDATA fonts are plain questions
// to the host, whose answers are taken over before its memory is returned.
std::optional<std::string> NameOf(ExtId* entity, const char* path) {
  if (path) return std::string(path);
  if (entity) return entity->GetPath();
  return std::nullopt;
}

// Only regular files count: a folder or a FIFO named by a document or a host is no entity.
bool IsRegularFile(const char* path) {
  std::optional<std::string> mapped = sys::MapFilePath(path);
  struct stat st {};
  // stat runs only if the path could be mapped, and it follows links, so a link to a regular file
  // counts.
  return mapped && stat(mapped->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<InStream> OpenFile(const char* path, ExtId* entity) {
  auto stream = std::make_unique<FileInStream>(path, entity);
  // A file that did not open becomes null, so callers have a single test for failure.
  if (!stream->IsOpen()) return nullptr;
  return stream;
}

// The extension of a copy: the text after the last "." of the name's last component when it is
// 1 to 8 letters or digits (so a name a document controls cannot put path steps into the copy's
// name); else "tmp".
std::string CopyExtension(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  size_t dot = leaf.rfind('.');
  // A dot at the start marks a hidden name, not an extension: "fig.sgml" gives "sgml", while
  // ".sgml", "fig" and "fig." give "tmp".
  if (dot == std::string::npos || dot == 0) return "tmp";
  std::string ext = leaf.substr(dot + 1);
  if (ext.empty() || ext.size() > 8) return "tmp";
  for (char c : ext) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return "tmp";
  }
  return ext;
}

// A new empty file in the temp home, made exclusively: an existing name takes the next counter.
std::optional<std::string> NewCopyName(const std::string& ext) {
  CoreContext* context = CurrentContext();
  const char* home = context ? context->GetTempHome() : nullptr;
  if (!home) return std::nullopt;
  std::optional<std::string> folder = sys::MapFilePath(home);
  if (!folder) return std::nullopt;
  // The counter is shared by the library and moves on before the open, so a name once tried is not
  // tried again by the next call.
  uint32_t& counter = LibraryTempCounters().copies;
  for (;;) {
    std::string leaf = StrFormatted("%c%d.%s", '/', static_cast<int>(counter), ext.c_str());
    ++counter;
    // O_EXCL makes the name test and the creation one step, and mode 0600 keeps the copy private
    // to the user. If "/7.sgm" exists, the next try is "/8.sgm".
    int fd = open((*folder + leaf).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
    if (fd >= 0) {
      close(fd);
      return *folder + leaf;
    }
    // Any other error, such as a missing folder, would repeat for every number, so the loop must
    // end here.
    if (errno != EEXIST) return std::nullopt;
  }
}

}  // namespace

// Returns 1 and fills buffer only after a complete copy. On failure the file is removed and buffer
// and table stay untouched.
int CopyStreamToTempFile(InStream& stream, const char* name, std::string& buffer) {
  std::optional<std::string> copy = NewCopyName(CopyExtension(name));
  if (!copy) return 0;
  bool written = false;
  {
    OutFile out(copy->c_str(), false);
    if (out.IsOpen()) {
      // AtEnd is asked after each read, so the value returned by the read that hits the end is not
      // written, and an empty stream gives an empty file.
      for (int c = stream.GetByte(); !stream.AtEnd(); c = stream.GetByte()) {
        out.PutByte(static_cast<uint8_t>(c));
      }
      // Closing is part of the test, since buffered bytes may fail to reach the disk only then.
      written = out.Close() != 0 && !out.Failed();
    }
  }
  if (!written) {
    unlink(copy->c_str());
    return 0;
  }
  LibraryTempFiles().Add(name, copy->c_str());
  buffer = *copy;
  return 1;
}

// Sorts the host's answer by its flags: a file name, else a procedure pair, else a text. Word 0
// means the host has nothing to offer.
HostContext::HostAnswer HostContext::AskHostForEntity(const std::string& name) {
  HostAnswer answer;
  int32_t flags = 0;
  answer.word = RaiseEvent(0, VM_EV_OPEN_ENTITY, reinterpret_cast<VmWord>(name.c_str()),
                           reinterpret_cast<VmWord>(&flags));
  answer.flags = flags;
  if (!answer.word) return answer;
  auto giveBack = [&] {
    RaiseEvent(0, VM_EV_TEXT_RETURNED, answer.word, 0);
  };
  if (flags & VM_ANSWER_FILE_NAME) {
    answer.fileName = reinterpret_cast<const char*>(answer.word);
    // Later requests for this name find the file in the table and do not ask the host again.
    if (flags & VM_ANSWER_REMEMBER) LibraryTempFiles().Add(name.c_str(), answer.fileName->c_str());
    // The name has been copied by now, so the host may free its memory; the word then serves only
    // as a sign that there was an answer.
    if (flags & VM_ANSWER_HOST_OWNED) giveBack();
  } else if (flags & VM_ANSWER_PROC_PAIR) {
    const auto* pair = reinterpret_cast<const VmProcPair*>(answer.word);
    answer.proc = reinterpret_cast<VmReadProc>(pair->procedure);
    answer.data = pair->data;
    if (flags & VM_ANSWER_HOST_OWNED) giveBack();
  }
  return answer;
}

// File name and procedure are tested before the word is read as text, because in those cases its
// memory may already be back with the host.
std::unique_ptr<InStream> HostContext::StreamOfAnswer(const HostAnswer& answer, ExtId* entity) {
  if (answer.fileName) return OpenFile(answer.fileName->c_str(), entity);
  if (answer.proc) return std::make_unique<ProcInStream>(answer.proc, answer.data, entity);
  const auto* text = reinterpret_cast<const char*>(answer.word);
  // A host-owned text was not given back by AskHostForEntity, as the stream still has to read it;
  // this stream type is the one for such texts.
  if (answer.flags & VM_ANSWER_HOST_OWNED) return std::make_unique<HostTextInStream>(text, entity);
  return std::make_unique<TextInStream>(text, entity);
}

std::unique_ptr<InStream> HostContext::OpenVirtual(const std::string& name, ExtId* entity) {
  if (auto* mem = static_cast<MemTextEntry*>(memTexts_.Find(name.data(), name.size()))) {
    return std::make_unique<TextInStream>(mem->Text(), entity);
  }
  if (auto* proc = static_cast<ProcTextEntry*>(procTexts_.Find(name.data(), name.size()))) {
    return std::make_unique<ProcInStream>(proc->Proc(), proc->Data(), entity);
  }
  return nullptr;
}

std::unique_ptr<InStream> HostContext::OpenInput(ExtId* entity, const char* path) {
  std::optional<std::string> name = NameOf(entity, path);
  if (!name) return nullptr;
  // Registered texts come before remembered copies here, so a text still in memory is read
  // directly even after ResolveEntityFile has made a file of it.
  if (auto stream = OpenVirtual(*name, entity)) return stream;
  if (const char* copy = LibraryTempFiles().Find(name->c_str())) {
    return OpenFile(std::string(copy).c_str(), entity);
  }
  HostAnswer answer = AskHostForEntity(*name);
  if (answer.word) return StreamOfAnswer(answer, entity);
  return OpenFile(name->c_str(), entity);
}

int HostContext::ResolveEntityFile(ExtId* entity, std::string& buffer) {
  std::optional<std::string> name = entity ? entity->GetPath() : std::nullopt;
  if (!name) return 0;
  // Here the copy comes first, unlike in OpenInput: a path is wanted, and asking for the same
  // entity twice must not write a second file.
  if (const char* copy = LibraryTempFiles().Find(name->c_str())) {
    buffer = copy;
    return 1;
  }
  if (auto stream = OpenVirtual(*name, entity)) {
    return CopyStreamToTempFile(*stream, name->c_str(), buffer);
  }
  HostAnswer answer = AskHostForEntity(*name);
  if (answer.fileName) {
    buffer = *answer.fileName;
    return 1;
  }
  if (answer.word) {
    std::unique_ptr<InStream> stream = StreamOfAnswer(answer, entity);
    // The stream cannot be null: only a file name answer can fail to open, and that case has
    // returned above.
    return CopyStreamToTempFile(*stream, name->c_str(), buffer);
  }
  if (!IsRegularFile(name->c_str())) return 0;
  buffer = *name;
  return 1;
}

std::optional<std::string> HostContext::ResolvePublicId(const char* publicId) {
  int32_t flags = 0;
  VmWord answer = RaiseEvent(0, VM_EV_RESOLVE_PUBLIC_ID, reinterpret_cast<VmWord>(publicId),
                             reinterpret_cast<VmWord>(&flags));
  if (!answer) return std::nullopt;
  // Copied before the event below, after which the host may free the text.
  std::string copy = reinterpret_cast<const char*>(answer);
  if (flags & VM_ANSWER_HOST_OWNED) RaiseEvent(0, VM_EV_TEXT_RETURNED, answer, 0);
  return copy;
}

namespace {

// At most 80 bytes: the host need not end its names within the record.
std::string Bounded(const char (&field)[80]) {
  // The parameter is a reference to the array, so sizeof gives 80 and not the size of a pointer.
  return std::string(field, strnlen(field, sizeof(field)));
}

}  // namespace

int HostContext::RequestSdataFont(const char* fontName, SdataFontRequest* request) {
  VmSdataFontRecord record{};
  // The size the request ends up with if the host leaves this field alone.
  record.size = 100;
  VmWord answer = RaiseEvent(0, VM_EV_SDATA_FONT, reinterpret_cast<VmWord>(fontName),
                             reinterpret_cast<VmWord>(&record));
  if (!answer) return 0;
  request->answer = reinterpret_cast<const char*>(answer);
  RaiseEvent(0, VM_EV_TEXT_RETURNED, answer, 0);
  request->face = Bounded(record.face);
  request->secondName = Bounded(record.secondName);
  // Keeps the low byte: 0x141 becomes 0x41.
  request->code = record.code & 0xFF;
  // One-letter codes are assigned as a count and a character: GCC 12 at -O2 misreads
  // assigning a short literal through replace() as an overlapping copy (-Wrestrict).
  if (record.style & 0x03) request->weight.assign(1, 'b');
  // The slant bits have an order of rank, 0x10 before 0x08 before 0x04. Style 0x19 gives weight
  // "b" and slant "r"; with no bit set, the request keeps its own values.
  if (record.style & 0x10) {
    request->slant.assign(1, 'r');
  } else if (record.style & 0x08) {
    request->slant.assign(1, 'i');
  } else if (record.style & 0x04) {
    request->slant.assign(1, 'e');
  }
  request->size = record.size;
  return 1;
}

// The host writes this record by address, so padding or a changed field would shift what it fills
// in: 172 bytes in all.
static_assert(sizeof(VmSdataFontRecord) == 80 + 80 + 3 * 4);
static_assert(sizeof(VmProcPair) == 2 * sizeof(void*));

}  // namespace vm
