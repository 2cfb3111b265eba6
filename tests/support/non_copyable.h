// The base of the scoped objects of the tests and benchmarks: each undoes what it set up
// exactly once, when it goes, so it is neither copied nor assigned (and so not moved either).
#pragma once

class NonCopyable {
public:
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;

protected:
    NonCopyable() = default;
    ~NonCopyable() = default;
};
