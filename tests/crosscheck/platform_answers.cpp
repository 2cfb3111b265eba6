// Prints what the engine finds out about the machine through the platform layer, one
// "name: value" line each, UTF-8. Built natively and for Windows from this one source, so
// that compare_platforms.py can hold the Linux build's view of a Wine prefix against the
// Windows program's view of the same prefix under Wine.
//
// Usage: kwob_platform_answers [INSTALL_DIR]
// The library check runs against INSTALL_DIR (default: the installation directory found).
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/init.h>

#include "game_directories.h"
#include "game/prefixes.h"
#include "html_log.h"
#include "library_checks.h"
#include "platform/platform.h"
#include "text/path_text.h"
#include "toolkit/wx_text.h"

namespace fs = std::filesystem;

namespace {

void Answer(const std::string& name, const std::string& value) {
    const std::string line = name + ": " + value + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
}

std::string OptionalText(const std::optional<fs::path>& path) {
    return path ? PathText(*path) : "(none)";
}

// Runs `ask` and answers with its result, or with the message of what it threw.
template <typename Ask>
void AnswerOrError(const std::string& name, Ask ask) {
    try {
        Answer(name, ask());
    } catch (const std::exception& error) {
        Answer(name, std::string("error: ") + error.what());
    }
}

// The library check's log lines, read back from a real HTML window.
void AnswerLibraryCheck(const fs::path& installDir) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "answers");
    wxHtmlWindow* window = new wxHtmlWindow(frame, wxID_ANY);
    bool passed = false;
    {
        HtmlLog log(*window);
        passed = CheckRequisiteLibraries(installDir, log);
    }
    const wxString* source = window->GetParser()->GetSource();
    const std::string page = source ? Utf8FromWx(*source) : std::string();
    std::size_t start = 0;
    while (start < page.size()) {
        std::size_t end = page.find('\n', start);
        if (end == std::string::npos) end = page.size();
        Answer("library check line", page.substr(start, end - start));
        start = end + 1;
    }
    Answer("library check passed", passed ? "yes" : "no");
    frame->Destroy();
}

int Run() {
    // The machine the program would use: the game's prefix, chosen as at start-up.
    ChooseGamePrefix(std::nullopt, {});
    const platform::Platform& system = *platform::Current();
    const std::optional<fs::path> installDir = FindInstallDirectory();
    Answer("install directory", OptionalText(installDir));
    Answer("registry install directory", OptionalText(ReadRegistryInstallDirectory()));
    Answer("32-bit registry install directory", OptionalText(Read32BitRegistryInstallDirectory()));
    Answer("steam folder", OptionalText(ReadSteamFolder()));
    Answer("steam library install directory", OptionalText(FindSteamLibraryInstallDirectory()));
    Answer("library scan install directory", OptionalText(ScanDrivesForLibraryInstallDirectory()));
    AnswerOrError("documents folder", [] { return PathText(GetUserDocumentsDirectory()); });
    Answer("locale", system.SystemDefaultLocaleName().value_or("(none)"));
    AnswerOrError("documents directory", [] { return OptionalText(FindDocumentsDirectory()); });
    Answer("system directory", OptionalText(system.SystemDirectory()));
    Answer("under wine", system.IsWine() ? "yes" : "no");
    // The toolkit's arguments: wide on Windows, where the narrow ones are in the ANSI code page.
    const wxArrayString& arguments = wxTheApp->argv.GetArguments();
    const fs::path checked =
        arguments.size() > 1 ? PathFromWx(arguments[1]) : installDir.value_or(fs::path());
    AnswerOrError("library check", [&] {
        AnswerLibraryCheck(checked);
        return std::string("done");
    });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 2;
    const int status = Run();
    wxEntryCleanup();
    return status;
}
