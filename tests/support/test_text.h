// Small text questions that many suites ask of what a program printed or a log wrote.
#pragma once

#include <string>
#include <vector>

// Whether `part` occurs anywhere in `text`.
bool Contains(const std::string& text, const std::string& part);

// Whether `line` is one of `lines`, whole.
bool Contains(const std::vector<std::string>& lines, const std::string& line);
