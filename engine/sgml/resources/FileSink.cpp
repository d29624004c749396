// File sinks.
#include "sgml/resources/FileSink.h"

namespace vm {

// Hands bytes to an OutFile that it owns, either made from a path or taken over ready-made.
FileSink::FileSink(const char* path, ExtId* entity, bool textMode)
    : OutSink(entity), file_(std::make_unique<OutFile>(path, textMode)) {}

FileSink::FileSink(std::unique_ptr<OutFile> file, ExtId* entity)
    : OutSink(entity), file_(std::move(file)) {}

FileSink::~FileSink() = default;

}  // namespace vm
