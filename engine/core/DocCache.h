// The kept-documents cache: documents that stay loaded after their last view closed, most recent
// first, as many as the context's capacity allows. Placeholder: empty until documents exist.
#pragma once

namespace vm {

class DocCache {};

}  // namespace vm
