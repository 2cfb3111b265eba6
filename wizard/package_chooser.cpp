/*
 * Settles the package folder before an installation. The search runs first, the folder chooser
 * steps in only when that search yields no folder, and the result then becomes the working
 * directory. The caller's GivenDirectories can change on the way, because its relative paths are
 * rewritten to absolute ones.
 */
#include "package_chooser.h"

#include <wx/msgdlg.h>

#include "folder_chooser.h"
#include "handler_errors.h"
#include "package_location.h"
#include "toolkit/wx_text.h"

namespace fs = std::filesystem;

const wxString PackagePrompt =
    wxT("Where are the KWOB mod's files (d3d11.dll, KWOB and KWOB Mod)?");
const wxString PackageRefusedCaption = wxT("KWOB Mod Files Missing");
const wxString InsideArchiveCaption = wxT("Extract the Zip First");

std::optional<fs::path> AskForPackageFolder() {
    for (;;) {
        FolderChooser chooser(nullptr, PackagePrompt, wxEmptyString,
                              wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (chooser.ShowModal() == wxID_CANCEL) return std::nullopt;
        const fs::path chosen = PathFromWx(chooser.GetPath());
        // The same test that the search applies, so a folder picked by hand must meet the same
        // conditions as one found.
        const std::vector<std::string> missing = MissingPackageParts(chosen);
        if (missing.empty()) return chosen;
        wxMessageBox(wxT("The folder \"") + chooser.GetPath() + wxT("\" lacks ") +
                         WxFromUtf8(PartsInProse(missing)) +
                         wxT(". Choose the folder that holds d3d11.dll, KWOB and KWOB Mod."),
                     PackageRefusedCaption, wxOK | wxICON_ERROR);
    }
}

namespace {
// The given directories' paths, for EnterFolder.
std::vector<fs::path*> GivenPaths(GivenDirectories& directories) {
    std::vector<fs::path*> paths;
    for (std::optional<fs::path>* given :
         {&directories.installDir, &directories.docsDir, &directories.prefix}) {
        // Points into the caller's optional, so that EnterFolder writes the absolute path back in
        // place; a directory not given stays empty.
        if (*given) paths.push_back(&**given);
    }
    return paths;
}
}  // namespace

bool EnterPackageFolderOrAsk(const std::optional<fs::path>& package,
                             GivenDirectories& directories) {
    const PackageSearch search = FindPackageOfProgram(package);
    std::optional<fs::path> folder = search.folder;
    if (!folder && search.fromInsideArchive) {
        wxMessageBox(WxFromUtf8(ExtractTheZipAdvice), InsideArchiveCaption,
                     wxOK | wxICON_INFORMATION);
    }
    // Also reached after the zip advice: a player who has already extracted the files can point to
    // them without a restart.
    if (!folder) folder = AskForPackageFolder();
    if (!folder) return false;
    return ReportingErrors(PackageRefusedCaption,
                           [&] { EnterFolder(*folder, GivenPaths(directories)); });
}
