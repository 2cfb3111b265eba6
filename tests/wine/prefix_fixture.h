// Small Wine and Proton prefixes on real disk, for the tests of the platform's prefix
// answers: the one prefix builder (tests/prefix), and the registry answers read back.
#pragma once

#include <string>

#include "prefix_builder.h"
#include "scoped_environment.h"

using PrefixFixture = PrefixBuilder;

// The text that the UTF-16LE registry answer `bytes` holds up to its NUL, as UTF-8.
std::string TextOfUtf16Value(const std::string& bytes);
