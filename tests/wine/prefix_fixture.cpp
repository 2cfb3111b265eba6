/*
 * Builds a Proton-style Wine prefix under a given home folder, with its registry files, the game's
 * program and the documents folder. MakeProtonPrefix chooses the documents folder once, has
 * ProtonUserReg name it in user.reg and then creates the files there. The registry text and the
 * folders on disk must therefore change together, case by case.
 */
#include "prefix_fixture.h"

#include "text/path_text.h"
#include "text/registry_text.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

std::string DocumentsFolderEntry(const std::string& keyName, const std::string& data) {
    // `data` goes in raw, so the caller supplies the quotes or the str(2): type. Four backslashes
    // here are two in the file, which escapes them.
    return "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\" + keyName +
           "] 1700000000\n#time=1dd8cff6d42e770\n\"Personal\"=" + data + "\n\n";
}

std::string RegistryFilePath(const std::string& windowsPath) {
    std::string escaped;
    // Either slash becomes an escaped backslash: D:/Documents is written as D:\\Documents.
    for (char c : windowsPath)
        escaped += (c == '/' || c == '\\') ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

std::string TextOfUtf16Value(const std::string& bytes) { return Utf8FromRegistryText(bytes); }

namespace {

// `windowsPath` between quotes, as a registry file writes a text value.
std::string QuotedRegistryText(const std::string& windowsPath) {
    return "\"" + RegistryFilePath(windowsPath) + "\"";
}

// The user.reg body that names the documents folder as `documents` says, with `linuxFolder`
// the folder that z: reaches.
std::string ProtonUserReg(ProtonDocuments documents, const fs::path& linuxFolder) {
    // "Shell Folders" names the folder inside the prefix in all cases, so with D: or Z: the two
    // keys disagree and "User Shell Folders" holds the folder really used.
    std::string userReg =
        DocumentsFolderEntry("Shell Folders", QuotedRegistryText("C:/users/steamuser/Documents"));
    switch (documents) {
        case ProtonDocuments::InPrefix:
            return userReg + DocumentsFolderEntry("User Shell Folders",
                                                  "str(2):\"%USERPROFILE%\\\\Documents\"");
        case ProtonDocuments::OnDriveD:
            return userReg +
                   DocumentsFolderEntry("User Shell Folders", QuotedRegistryText("D:/Documents"));
        case ProtonDocuments::InLinuxFolder:
            return userReg + DocumentsFolderEntry("User Shell Folders",
                                                  QuotedRegistryText("Z:" + PathText(linuxFolder)));
    }
    return userReg;
}

}  // namespace

ProtonMade MakeProtonPrefix(const fs::path& home, const fs::path& folder, bool inPfx,
                            ProtonDocuments documents, const char* outside) {
    PrefixFixture prefix(inPfx ? home / folder / "pfx" : home / folder);
    ProtonMade made{home / folder, prefix.root(), {}, {}};
    prefix.MakeFolder("users/Public/Documents");
    fs::path docsFolder = prefix.MakeFolder("users/steamuser/Documents");
    if (documents == ProtonDocuments::OnDriveD) {
        // With d: linked to home/Data, the D:/Documents of user.reg is this folder.
        docsFolder = home / "Data/Documents";
        prefix.LinkDrive('d', home / "Data");
    } else if (documents == ProtonDocuments::InLinuxFolder) {
        docsFolder = home / "Documents";
    }
    prefix.WriteUserReg(ProtonUserReg(documents, docsFolder));
    made.game = outside ? home / outside : prefix.driveC() / "Program Files/EA Games/The Sims 4";
    // Z: is Wine's drive for the Linux root, so /g/ts4 becomes Z:/g/ts4.
    const std::string installDir =
        outside ? "Z:" + PathText(made.game) : "C:/Program Files/EA Games/The Sims 4";
    prefix.WriteSystemReg(InstallDirEntry(QuotedRegistryText(installDir)));
    WriteFile(made.game / "Game/Bin/TS4_x64.exe", "MZ");
    made.docs = docsFolder / "Electronic Arts/The Sims 4";
    fs::create_directories(made.docs / "Mods");
    WriteFile(made.docs / "Options.ini", "forcedx9 = 1\r\n");
    return made;
}
