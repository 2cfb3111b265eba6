// What the benchmark programs share: the toolkit, a log window like the wizard's, the
// installer's package and a fresh game to install into.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "fake_platform.h"
#include "non_copyable.h"

class wxFrame;
class wxHtmlWindow;

// Starts the toolkit for a program without wxApp's own main (needs a display), and shuts
// it down again. Throws std::runtime_error when the toolkit cannot start.
class ToolkitSession : NonCopyable {
public:
    ToolkitSession(int& argc, char** argv);
    ~ToolkitSession();
};

// A shown frame of the wizard's page size holding one HTML window, as the log page has.
class LogWindow : NonCopyable {
public:
    LogWindow();
    ~LogWindow();

    wxHtmlWindow& window() { return *m_window; }

    // The window's whole page source.
    wxString Source() const;

private:
    wxFrame* m_frame;
    wxHtmlWindow* m_window;
};

// Lays out a few log lines in a throw-away window, so that loading the fonts is not part of
// what is timed next.
void WarmUpLogLayout();

// Wall-clock seconds that `work` takes.
double SecondsOf(const std::function<void()>& work);

// The middle value (the mean of the two middle ones for an even count). `values` must not
// be empty.
double Median(std::vector<double> values);

// `value` with `decimals` digits after the point.
std::string Fixed(double value, int decimals);

// Size of the files of a generated package: all `size` bytes, or 0 for empty files.
enum class FileSizes { Realistic, Empty };

// Writes the installer's package into `root`: "d3d11.dll" (a copy of the x86-64 fixture
// DLL) and the folders "KWOB Mod" and "KWOB" holding `files` files between them, half each,
// in folders nested three levels deep. Realistic sizes lie between 1 KiB and 1 MiB, about
// 50 KB on average. The same arguments always give the same tree. A package already
// complete at `root` is kept. Throws std::filesystem::filesystem_error.
void GeneratePackage(const std::filesystem::path& root, int files, FileSizes sizes);

// Total bytes of the regular files under `root`. Throws std::filesystem::filesystem_error.
std::uintmax_t TreeBytes(const std::filesystem::path& root);

// A game to install into: a valid installation directory and documents directory, and a
// Windows system directory holding the libraries the mod needs (copies of the fixture DLL).
struct GameFixture {
    std::filesystem::path installDir;
    std::filesystem::path docsDir;
    std::filesystem::path systemDir;
};

// Creates a fresh game under `root`, removing whatever was there. Throws
// std::filesystem::filesystem_error.
GameFixture MakeGameFixture(const std::filesystem::path& root);

// The platform the benchmarks install with: the real file system, and the fixture's
// system directory as Windows' system directory.
FakePlatform BenchPlatform(const GameFixture& game);

// Removes `path` with everything under it, if it is there. Throws
// std::filesystem::filesystem_error.
void RemoveTree(const std::filesystem::path& path);

// Writes all dirty data to disk, so that the next timed step starts with no writeback
// pending.
void FlushDisks();
