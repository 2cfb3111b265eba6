#include "prefix_fixture.h"

#include "temp_dir.h"
#include "registry_text.h"

namespace fs = std::filesystem;

std::string SystemRegText(const std::string& body) {
    return "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n" + body;
}

std::string InstallDirEntry(const std::string& data) {
    return "[Software\\\\Maxis\\\\The Sims 4] 1797385656\n#time=1dd8cff6d42e770\n"
           "\"Install Dir\"=" +
           data + "\n\n";
}

PrefixFixture::PrefixFixture(fs::path root) : m_root(std::move(root)) {
    fs::create_directories(m_root / "dosdevices");
    fs::create_directories(driveC());
    LinkDrive('c', "../drive_c");
    LinkDrive('z', "/");
}

void PrefixFixture::WriteSystemReg(const std::string& body) const {
    WriteFile(m_root / "system.reg", SystemRegText(body));
}

void PrefixFixture::WriteUserReg(const std::string& body) const {
    WriteFile(m_root / "user.reg",
              "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
              "#arch=win64\n\n" +
                  body);
}

void PrefixFixture::LinkDrive(char letter, const fs::path& target) const {
    const fs::path link = m_root / "dosdevices" / (std::string(1, letter) + ":");
    fs::remove(link);
    fs::create_directory_symlink(target, link);
}

fs::path PrefixFixture::MakeFolder(const fs::path& relative) const {
    fs::create_directories(driveC() / relative);
    return driveC() / relative;
}

std::string TextOfUtf16Value(const std::string& bytes) { return Utf8FromRegistryText(bytes); }
