/*
 * Sets up and tears down what the benchmark programs measure against: package trees with
 * repeatable contents, a game to install into, a running toolkit and a log window. Package files
 * take their sizes from seeded generators and their bytes from one shared noise block. A stamp
 * file inside the package decides whether a later call reuses the tree or rebuilds it, whereas the
 * game is rebuilt on each call. A ToolkitSession must exist before a LogWindow is made and outlive
 * it.
 */
#include "bench_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/init.h>

#include "game_directories.h"
#include "html_log.h"
#include "library_checks.h"
#include "text/whole_file.h"

namespace fs = std::filesystem;

namespace {

// Replaces wxApp's own OnInit, which would parse the command line and could reject a benchmark's
// options.
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The size of the wizard's welcome page, which sets the size of every page.
const wxSize WizardPageSize(760, 505);

constexpr std::uintmax_t KiB = 1024;
constexpr std::uintmax_t MiB = 1024 * KiB;
constexpr int FolderFanOut = 4;

const fs::path& FixtureDll() {
    static const fs::path dll = fs::u8path(KWOB_BENCH_FIXTURE_DLL);
    return dll;
}

// Between 1 KiB and 1 MiB, most files small: 1 KiB + 1023 KiB * u^20 averages 50 KB.
std::uintmax_t RealisticSize(std::mt19937_64& random) {
    // Keeps the top 53 bits, as many as a double holds exactly, so u lies in [0, 1) and the size
    // stays below 1 MiB.
    const double u = static_cast<double>(random() >> 11) * 0x1.0p-53;
    double scaled = u;
    // Starts at 1 because `scaled` already holds u. For u = 0.5 the power times 1023 KiB is just
    // under 1 and truncates to 0, giving 1024 bytes; u = 0.9 gives about 128 KB.
    for (int i = 1; i < 20; ++i) scaled *= u;
    return KiB + static_cast<std::uintmax_t>(static_cast<double>(MiB - KiB) * scaled);
}

// Bytes that no file system can store more cheaply than they are.
const std::string& NoiseBytes() {
    static const std::string bytes = [] {
        std::mt19937_64 random(42);
        std::string noise(MiB, '\0');
        for (char& byte : noise) byte = static_cast<char>(random() & 0xff);
        return noise;
    }();
    return bytes;
}

void WriteBytes(const fs::path& file, const char* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // A failed open has already set failbit, so this call throws at once.
    out.exceptions(std::ios::failbit | std::ios::badbit);
    out.write(data, static_cast<std::streamsize>(size));
}

// File `index` of a package folder, three folder levels down.
fs::path NestedFileName(int index) {
    // Index 27 gives set3/group2/part1/item27.package. The 64 folders repeat from index 64 on; the
    // index in the file name keeps names unique.
    const fs::path folder =
        fs::path("set" + std::to_string(index % FolderFanOut)) /
        ("group" + std::to_string(index / FolderFanOut % FolderFanOut)) /
        ("part" + std::to_string(index / (FolderFanOut * FolderFanOut) % FolderFanOut));
    return folder / ("item" + std::to_string(index) + ".package");
}

void GenerateFolder(const fs::path& folder, int files, FileSizes sizes, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    for (int index = 0; index < files; ++index) {
        const fs::path file = folder / NestedFileName(index);
        fs::create_directories(file.parent_path());
        const std::uintmax_t size = sizes == FileSizes::Realistic ? RealisticSize(random) : 0;
        WriteBytes(file, NoiseBytes().data() + index % 4096, size);
    }
}

std::string PackageStamp(int files, FileSizes sizes) {
    return "files=" + std::to_string(files) +
           (sizes == FileSizes::Realistic ? " sizes=realistic\n" : " sizes=empty\n");
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

ToolkitSession::ToolkitSession(int& argc, char** argv) {
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        throw std::runtime_error("the toolkit cannot start (is there a display?)");
    }
}

ToolkitSession::~ToolkitSession() {
    // OnExit must come first, because wxEntryCleanup destroys the application object.
    wxTheApp->OnExit();
    wxEntryCleanup();
}

LogWindow::LogWindow()
    : m_frame(new wxFrame(nullptr, wxID_ANY, "log", wxDefaultPosition, WizardPageSize)),
      m_window(new wxHtmlWindow(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxHW_SCROLLBAR_AUTO, "htmlWindow")) {
    m_frame->Show();
}

// The frame owns the HTML window as its child and destroys it too, so m_window needs no delete.
LogWindow::~LogWindow() { delete m_frame; }

wxString LogWindow::Source() const {
    const wxString* source = m_window->GetParser()->GetSource();
    return source ? *source : wxString();
}

void WarmUpLogLayout() {
    LogWindow window;
    // Declared after the window, so it is destroyed first: its destructor still appends the
    // gathered lines to a live window.
    HtmlLog log(window.window());
    log.Info("Copying \"KWOB Mod\"");
    log.Warning("Replacing file");
    log.Error("Installer failed!");
    log.Notice("Simulate: std::filesystem::remove");
}

double SecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Sorted values 1, 2, 3, 10 give middle = 2 and a median of (2 + 3) / 2 = 2.5.
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

void GeneratePackage(const fs::path& root, int files, FileSizes sizes) {
    const fs::path stamp = root / ".complete";
    // The stamp is written last, so an interrupted run leaves none and the next call rebuilds.
    // Other arguments change its text and also force a rebuild.
    if (fs::exists(stamp) && ReadWholeFile(stamp) == PackageStamp(files, sizes)) return;
    RemoveTree(root);
    fs::create_directories(root);
    fs::copy_file(FixtureDll(), root / Layout().ModDllName);
    // An odd count puts the extra file here: 7 files split into 4 and 3.
    const int modFiles = files - files / 2;
    GenerateFolder(root / Layout().ModFolderName, modFiles, sizes, 1);
    GenerateFolder(root / Layout().ModDocumentsFolderName, files / 2, sizes, 2);
    const std::string text = PackageStamp(files, sizes);
    WriteBytes(stamp, text.data(), text.size());
}

std::uintmax_t TreeBytes(const fs::path& root) {
    std::uintmax_t total = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) total += entry.file_size();
    }
    return total;
}

GameFixture MakeGameFixture(const fs::path& root) {
    RemoveTree(root);
    GameFixture game{root / "The Sims 4", root / "Documents" / "Electronic Arts" / "The Sims 4",
                     root / "system32"};
    const fs::path binFolder = game.installDir / Layout().GameBinFolder;
    fs::create_directories(binFolder);
    WriteBytes(binFolder / Layout().GameExecutable, "", 0);
    fs::create_directories(game.docsDir / Layout().ModsFolderName);
    const std::string options = "[options]\nforcedx9 = 1\n";
    WriteBytes(game.docsDir / Layout().OptionsFileName, options.data(), options.size());
    fs::create_directories(game.systemDir);
    for (const char* library : RequisiteLibraries()) {
        // A library name that occurs twice in the list would otherwise make the second copy throw.
        fs::copy_file(FixtureDll(), game.systemDir / library, fs::copy_options::skip_existing);
    }
    return game;
}

FakePlatform BenchPlatform(const GameFixture& game) {
    FakePlatform platform;
    platform.systemDirectory = game.systemDir;
    return platform;
}

void RemoveTree(const fs::path& path) { fs::remove_all(path); }

// On Linux, sync waits until the writing is done.
void FlushDisks() { sync(); }
