/*
 * Lays out Wine prefixes on disk for tests and tools. Free functions make the registry text, and
 * PrefixBuilder writes it and adds drives, game, documents and libraries under one root. Its
 * constructor makes the folders that the other members build on, and these can then be called in
 * the order a test likes. The builder remembers only the root, so all else lives on disk.
 * MakePlayersPrefix and ProtonPrefixInLibrary combine these steps into ready prefixes.
 */
#include "prefix_builder.h"

#include "temp_dir.h"
#include "text/path_text.h"

namespace fs = std::filesystem;

namespace {

// The libraries that the installer checks before it installs, as Wine names them in system32.
const char* const SystemLibraries[] = {"dbghelp.dll",       "kernel32.dll",      "msvcrt.dll",
                                       "shell32.dll",       "user32.dll",        "ws2_32.dll",
                                       "dwmapi.dll",        "gdi32.dll",         "ole32.dll",
                                       "windowscodecs.dll", "d3dcompiler_47.dll"};

// The game's Options.ini as the game writes it: CR LF line ends, DirectX 9 forced.
const char* const OptionsIni =
    "[options]\r\nversion = 1.104.58.1030\r\nforcedx9 = 1\r\nfullscreen = 0\r\n"
    "resolution = 1920 1080\r\nuiscale = 100\r\n";

}  // namespace

// `scope` goes in as it is, so backslashes in it must already be doubled as in the file;
// UserRegText does this for its user id.
std::string RegistryHeader(const std::string& scope) {
    return "WINE REGISTRY Version 2\n;; All keys relative to \\\\" + scope + "\n\n";
}

std::string GameKeyLines() {
    return "[Software\\\\Maxis\\\\The Sims 4] 1797385656\n#time=1dd8cff6d42e770\n";
}

std::string SystemRegText(const std::string& body) {
    return RegistryHeader("Machine") + "#arch=win64\n\n" + body;
}

std::string UserRegText(const std::string& body) {
    return RegistryHeader("User\\\\S-1-5-21-0-0-0-1000") + "#arch=win64\n\n" + body;
}

// `data` brings its own quotes and doubled backslashes. The empty line at the end closes the
// entry, so another key can follow in the same body.
std::string InstallDirEntry(const std::string& data) {
    return GameKeyLines() + "\"Install Dir\"=" + data + "\n\n";
}

std::string RegistryFiller(std::size_t bytes) {
    std::string text;
    // Whole entries are added until the size is reached, so the text can run over by less than one
    // entry, and 0 bytes gives empty text. The counter makes each key different: 10000000, then
    // 10000001.
    for (unsigned n = 0; text.size() < bytes; ++n) {
        text +=
            "[Software\\\\Classes\\\\CLSID\\\\{" + std::to_string(10000000 + n) +
            "-0000-0000-C000-000000000046}\\\\InprocServer32] 1700000000\n#time=1d9c0e1b7e0a3b2\n"
            "@=\"C:\\\\windows\\\\system32\\\\ole32.dll\"\n\"ThreadingModel\"=\"Both\"\n"
            "\"Data\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10\n\n";
    }
    return text;
}

PrefixBuilder::PrefixBuilder(fs::path root) : m_root(std::move(root)) {
    // `root` has been moved from by now, so the body uses m_root. The dosdevices folder must exist
    // before LinkDrive puts links in it.
    fs::create_directories(m_root / "dosdevices");
    fs::create_directories(driveC());
    // The target is read from inside dosdevices, so the link still holds when the whole prefix is
    // moved.
    LinkDrive('c', "../drive_c");
    LinkDrive('z', "/");
}

void PrefixBuilder::WriteSystemReg(const std::string& body) const {
    WriteFile(m_root / "system.reg", SystemRegText(body));
}

void PrefixBuilder::WriteUserReg(const std::string& body) const {
    WriteFile(m_root / "user.reg", UserRegText(body));
}

void PrefixBuilder::LinkDrive(char letter, const fs::path& target) const {
    const fs::path link = m_root / "dosdevices" / (std::string(1, letter) + ":");
    // Creating a link fails when the name is taken, so an old one goes first. This removes the
    // link itself, not the folder it points to, and does nothing when there is none.
    fs::remove(link);
    fs::create_directory_symlink(target, link);
}

fs::path PrefixBuilder::MakeFolder(const fs::path& relative) const {
    // An existing folder is no error. An absolute `relative` would replace drive_c in the join and
    // end up outside the prefix.
    fs::create_directories(driveC() / relative);
    return driveC() / relative;
}

fs::path PrefixBuilder::AddGame(const fs::path& relative) const {
    const fs::path game = MakeFolder(relative);
    WriteFile(game / "Game/Bin/TS4_x64.exe", "MZ stands in for the game's executable.\n");
    return game;
}

fs::path PrefixBuilder::AddDocuments(const std::string& user) const {
    const fs::path documents =
        MakeFolder(fs::u8path("users/" + user + "/Documents/Electronic Arts/The Sims 4"));
    WriteFile(documents / "Options.ini", OptionsIni);
    WriteFile(documents / "Mods/Other Mod.package", "Stands in for a mod of another author.\n");
    return documents;
}

void PrefixBuilder::AddSystemLibraries(const fs::path& dll) const {
    const fs::path system32 = MakeFolder("windows/system32");
    for (const char* name : SystemLibraries) {
        // Overwriting lets the same prefix be filled again; without it the second copy would
        // throw.
        fs::copy_file(dll, system32 / name, fs::copy_options::overwrite_existing);
    }
}

void PrefixBuilder::WriteBottleYml(const Bottle& bottle) const {
    WriteFile(m_root / "bottle.yml", BottleYml(bottle));
}

PlayersPrefix MakePlayersPrefix(const fs::path& root, const std::string& user,
                                const fs::path& dll) {
    const PrefixBuilder prefix(root);
    prefix.WriteSystemReg(InstallDirEntry("\"C:\\\\Program Files\\\\EA Games\\\\The Sims 4\""));
    // Every prefix that Wine has started holds a user.reg, which the installer changes.
    prefix.WriteUserReg("[Control Panel\\\\Desktop] 1797385656\n#time=1dd8cff6d42e770\n"
                        "\"FontSmoothing\"=\"2\"\n\n");
    prefix.AddSystemLibraries(dll);
    // Braces evaluate from left to right, so the game is added before the documents; the values
    // follow the field order of PlayersPrefix.
    return {root, prefix.AddGame("Program Files/EA Games/The Sims 4"), prefix.AddDocuments(user)};
}

PrefixBuilder ProtonPrefixInLibrary(const fs::path& home, const fs::path& library) {
    WriteFile(home / ".steam/steam/steamapps/libraryfolders.vdf",
              LibraryFoldersVdf({PathText(library)}));
    const PrefixBuilder proton(library / "steamapps/compatdata/1222670/pfx");
    // With an empty body the game has no key in this registry, so it can be found only through the
    // Steam library.
    proton.WriteSystemReg("");
    return proton;
}
