// Reports of the host's parser: the nine-word record, built per message and progress step.
#include "sgml/parser/HostSgmlParser.h"

#include "core/EntryGuard.h"
#include "sgml/resources/ExtId.h"
#include "sgml/resources/InStream.h"
#include "sgml/resources/SgmlHost.h"

namespace vm {

namespace {
// Turns the base parser's callbacks into records for one host procedure. Messages and most
// progress steps go through Send, which locates them by the current input, while OpenExtId fills a
// record of its own for the input it has just opened. Both end in Call, where an answer of 0 from
// the host sets the stop flag. Records carry the DTD phase flag from construction until
// ParseInstance clears it.
EntityResolver* ContextResolver() {
  SgmlHost* host = CurrentSgmlHost();
  return host ? host->GetCatalog() : nullptr;
}
EntityRc* ContextEntityRc() {
  SgmlHost* host = CurrentSgmlHost();
  return host ? host->GetEntityRc() : nullptr;
}
// Falls back from the path to the system identifier, the public identifier and then the name;
// empty when there is none of them.
std::string PathOf(ExtId* id) {
  auto path = id->GetPath();
  if (path) return *path;
  const char* text = id->GetSystemId();
  if (!text) text = id->GetPublicId();
  if (!text) text = id->GetName();
  return text ? text : "";
}
}  // namespace

HostSgmlParser::HostSgmlParser(VmParseProc procedure, VmWord userData, Dtd* dtd, SgmlDoc* doc)
    : HostSgmlParser(procedure, userData, ContextResolver(), ContextEntityRc(), dtd, doc) {}

HostSgmlParser::HostSgmlParser(VmParseProc procedure, VmWord userData, EntityResolver* resolver,
                               EntityRc* entityRc, Dtd* dtd, SgmlDoc* doc)
    : SgmlParser(resolver, entityRc, dtd, doc), procedure_(procedure), userData_(userData) {}

// A path of 100 characters passes whole, while one of 101 becomes 95 + 3 = 98, so no result is
// longer than the limit.
std::string HostSgmlParser::CutPath(const std::string& path) {
  if (path.size() <= kPathLimit) return path;
  return path.substr(0, kPathCut) + "...";
}

void HostSgmlParser::Call(VmParseRecord& record) {
  const VmParseRecord* address = &record;
  if (CallHostProcedure(procedure_, address, userData_) == 0) SetStopFlag();
}

void HostSgmlParser::Send(int flags, int severity, int number, const char* text, intptr_t a,
                            intptr_t b) {
  if (!procedure_) return;
  int64_t position = 0;
  std::string location;
  if (ExtId* id = CurrentExtId(position)) {
    location = CutPath(PathOf(id));
  } else if (HasInput()) {
    location = "#TEXTENTITY";
    position = OuterPosition();
  } else {
    location = "#UNKNOWN";
  }
  bool message = flags & kMessage;
  VmParseRecord record{};
  record.flags = flags | (dtdPhase_ ? kDtdPhase : 0);
  // The record points into this function's local string, so the host must copy the text if it
  // needs it after the call.
  record.location = reinterpret_cast<VmWord>(location.c_str());
  record.severity = severity;
  record.position = position;
  record.number = number;
  // A progress record repeats its location as the text, which is why progress callers pass a null
  // text.
  record.text = message ? reinterpret_cast<VmWord>(text) : record.location;
  record.valueA = message ? a : 0;
  record.valueB = message ? b : 0;
  record.docPosition = dtdPhase_ ? -1 : InputOffset();
  Call(record);
}

void HostSgmlParser::ReportProgress(int flags) {
  if (TopExtId()) Send(flags, 0, kProgress, nullptr, 0, 0);
}

int HostSgmlParser::OpenEntity(Entity* entity) {
  int pushed = SgmlParser::OpenEntity(entity);
  if (pushed && TopExtId()) ReportProgress(kEntered);
  return pushed;
}

void HostSgmlParser::CloseEntity() {
  // Asked before the base class closes the entity, since afterwards the top input is another one
  // or none.
  bool external = TopExtId() != nullptr;
  SgmlParser::CloseEntity();
  // Located in the entity returned to; after the outermost input that is "#UNKNOWN", position 0.
  if (external) Send(kLeft, 0, kProgress, nullptr, 0, 0);
}

void HostSgmlParser::ParseInstance(bool hasDtd) {
  // Cleared before the report, so the instance's first record already lacks kDtdPhase and carries
  // the input offset instead of -1.
  dtdPhase_ = false;
  Send(0, 0, kProgress, nullptr, 0, 0);
  SgmlParser::ParseInstance(hasDtd);
}

std::unique_ptr<InStream> HostSgmlParser::OpenExtId(ExtId* entity, bool asError) {
  std::unique_ptr<InStream> input = SgmlParser::OpenExtId(entity, asError);
  // Only an input that opened and has an identifier is reported; position -1 marks that nothing
  // has been located in it.
  if (input && input->Entity() && procedure_) {
    std::string path = CutPath(PathOf(input->Entity()));
    VmParseRecord record{};
    record.flags = kEntered | (dtdPhase_ ? kDtdPhase : 0);
    record.location = reinterpret_cast<VmWord>(path.c_str());
    record.severity = 0;
    record.position = -1;
    record.number = kProgress;
    record.text = record.location;
    record.docPosition = -1;
    Call(record);
  }
  return input;
}

void HostSgmlParser::OnSubsetOpened() { ReportProgress(kEntered); }

// Once the parse has stopped, the unwinding routines raise nothing more: the first error is the
// one the host sees.
void HostSgmlParser::OnMessage(ParseSeverity severity, ParseMsg message, const char* text,
                               intptr_t a, intptr_t b) {
  if (StopFlag()) return;
  const bool error = severity == ParseSeverity::kError;
  // Set before the host is called, so an error stops the parse whatever the host answers; after a
  // warning the host's answer decides.
  if (error) SetStopFlag();
  Send(kMessage, error ? 1 : 0, ParseMsgNumber(message), text, a, b);
}

void HostSgmlParser::OnDocParamSystem(const char*) { ReportProgress(kDocParamSystem); }

void HostSgmlParser::OnDocParamPublic(const char*) { ReportProgress(kDocParamPublic); }

}  // namespace vm
