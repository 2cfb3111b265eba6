#include "prefix_fixture.h"

#include "registry_text.h"

std::string TextOfUtf16Value(const std::string& bytes) { return Utf8FromRegistryText(bytes); }
