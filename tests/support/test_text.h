// Small text questions that many suites ask of what a program printed or a log wrote.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Whether `part` occurs anywhere in `text`.
bool Contains(const std::string& text, const std::string& part);

// Whether `line` is one of `lines`, whole.
bool Contains(const std::vector<std::string>& lines, const std::string& line);

// The UTF-8 text of `path` between double quotes, as the program's lines name a path; spelled
// out here, not taken from the program, so that a test states what the lines must say.
std::string Q(const std::filesystem::path& path);
