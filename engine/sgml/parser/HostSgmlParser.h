// The parser kind that hands every numbered message and progress report to a host procedure.
#pragma once

#include <cstddef>
#include <string>

#include "api/Vellumat.h"
#include "sgml/parser/SgmlParser.h"

namespace vm {

// The record's layout is part of the public interface.
static_assert(sizeof(VmParseRecord) == 9 * sizeof(VmWord));
static_assert(offsetof(VmParseRecord, flags) == 0 * sizeof(VmWord));
static_assert(offsetof(VmParseRecord, location) == 1 * sizeof(VmWord));
static_assert(offsetof(VmParseRecord, severity) == 2 * sizeof(VmWord));
static_assert(offsetof(VmParseRecord, position) == 3 * sizeof(VmWord));
static_assert(offsetof(VmParseRecord, number) == 4 * sizeof(VmWord));
static_assert(offsetof(VmParseRecord, text) == 5 * sizeof(VmWord));
static_assert(offsetof(VmParseRecord, valueA) == 6 * sizeof(VmWord));
static_assert(offsetof(VmParseRecord, valueB) == 7 * sizeof(VmWord));
static_assert(offsetof(VmParseRecord, docPosition) == 8 * sizeof(VmWord));

class HostSgmlParser : public SgmlParser {
 public:
  enum ReportFlag : int {
    kDtdPhase = 1,
    kMessage = 2,
    kEntered = 4,
    kLeft = 8,
    kDocParamSystem = 16,
    kDocParamPublic = 32,
  };
  static constexpr int kProgress = ParseMsgNumber(ParseMsg::kParsing);
  static constexpr size_t kPathLimit = 100;
  static constexpr size_t kPathCut = 95;

  // On the current engine context's catalog and ENTITYRC.
  HostSgmlParser(VmParseProc procedure, VmWord userData, Dtd* dtd, SgmlDoc* doc);
  // On the given resolver and ENTITYRC (a host without an engine context: the test tool).
  HostSgmlParser(VmParseProc procedure, VmWord userData, EntityResolver* resolver,
                 EntityRc* entityRc, Dtd* dtd, SgmlDoc* doc);

  // A path as the record carries it: over kPathLimit characters, the first kPathCut and "...".
  static std::string CutPath(const std::string& path);

 protected:
  int OpenEntity(Entity* entity) override;
  void CloseEntity() override;
  void ParseInstance(bool hasDtd) override;
  std::unique_ptr<InStream> OpenExtId(ExtId* entity, bool asError) override;
  void OnSubsetOpened() override;
  void OnMessage(ParseSeverity severity, ParseMsg message, const char* text, intptr_t a,
                 intptr_t b) override;
  void OnDocParamSystem(const char* text) override;
  void OnDocParamPublic(const char* text) override;

 private:
  void Send(int flags, int severity, int number, const char* text, intptr_t a, intptr_t b);
  void ReportProgress(int flags);
  void Call(VmParseRecord& record);

  VmParseProc procedure_;
  VmWord userData_;
  bool dtdPhase_ = true;
};

}  // namespace vm
