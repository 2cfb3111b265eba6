// The user whose desktop started the program, on Windows (and under Wine, which answers the
// same calls).
//
// Why: the program's manifest asks for administrator rights. When the player's account is a
// standard one, Windows asks for an administrator's name and password and runs the program
// as that administrator. The game's documents folder and the per-user registry values that
// the player's game reads are the player's, not the administrator's.
//
// How the player is found: the player is the user of the desktop that started the program,
// the user of the shell (Explorer) of the process's session. GetShellWindow gives the shell's
// window on this session's desktop, GetWindowThreadProcessId its process, OpenProcess and
// OpenProcessToken that process's access token, GetTokenInformation (TokenUser) the user's
// SID, which EqualSid compares with the SID of the process's own token. WTSQueryUserToken
// would give the session user's token too, but only to a service that runs as LocalSystem.
// Windows lets a process open another account's process and token only with the debug
// privilege switched on; an elevated administrator holds it, switched off. It is switched on
// for the calling thread alone, and only while the shell's process and token are opened.
//
// The user's documents folder is asked of the shell with the user's token (SHGetFolderPathW
// takes one): the shell reads it from the user's hive, which Windows keeps loaded while the
// user is signed in.
//
// Every failure falls back to the answer that the program gave before it looked at the
// desktop's user, the process's own user:
// - no shell window (a session without Explorer, a service's session, Wine, whose desktop
//   runs no shell), or the shell's process or token cannot be opened: no desktop user, and
//   the engine keeps the process's own user;
// - a token's user or a SID's text cannot be read: no desktop user, likewise;
// - an account's name cannot be looked up: its SID's text stands for the name, which only
//   the log shows;
// - the documents folder cannot be asked with the user's token: no documents folder, and
//   the engine keeps the process's own user for every per-user answer (served_user.h).
#include <windows.h>

#include <sddl.h>
#include <shlobj.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/desktop_user.h"
#include "platform/unique_handle.h"
#include "text/path_text.h"
#include "text/unicode.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Memory that a Win32 call allocated for its caller with LocalAlloc (a SID's text).
using LocalMemory = UniqueHandle<NullEmptyTraits<HLOCAL, LocalFree>>;

// Switches the debug privilege on for the calling thread alone, for this object's lifetime:
// the thread impersonates a copy of the process's token and switches the privilege on in the
// copy; the process's own token stays as it is. A process that does not hold the privilege
// gets nothing switched on, and its calls are checked as before.
class ThreadDebugPrivilege {
public:
    ThreadDebugPrivilege() : m_impersonating(ImpersonateSelf(SecurityImpersonation) != FALSE) {
        if (m_impersonating) SwitchOn();
    }
    ~ThreadDebugPrivilege() {
        if (m_impersonating) RevertToSelf();
    }
    ThreadDebugPrivilege(const ThreadDebugPrivilege&) = delete;
    ThreadDebugPrivilege& operator=(const ThreadDebugPrivilege&) = delete;

private:
    static void SwitchOn() {
        HANDLE opened = nullptr;
        LUID debug{};
        if (!OpenThreadToken(GetCurrentThread(), TOKEN_ADJUST_PRIVILEGES, TRUE, &opened)) return;
        const KernelHandle token(opened);
        // SE_DEBUG_NAME, in its wide form.
        if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &debug)) return;
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Luid = debug;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr);
    }

    bool m_impersonating;
};

// The access token of process `id`, with the rights that reading its user and asking the
// shell for the user's folders need; empty when it cannot be opened.
KernelHandle ProcessToken(DWORD id) {
    const ThreadDebugPrivilege privilege;
    const KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    HANDLE token = nullptr;
    if (!process || !OpenProcessToken(process.get(), TOKEN_QUERY | TOKEN_IMPERSONATE, &token)) {
        return KernelHandle();
    }
    return KernelHandle(token);
}

// The id of the process of the shell of the process's session; nullopt when the session has
// no shell window.
std::optional<DWORD> ShellProcessId() {
    const HWND shell = GetShellWindow();
    if (!shell) return std::nullopt;
    DWORD id = 0;
    GetWindowThreadProcessId(shell, &id);
    if (id == 0) return std::nullopt;
    return id;
}

// The process's own access token; empty when it cannot be opened.
KernelHandle OwnToken() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return KernelHandle();
    return KernelHandle(token);
}

// UTF-8 of `text`, or nullopt when it has no UTF-8 form.
std::optional<std::string> Utf8OrNothing(const std::wstring& text) {
    try {
        return Utf8FromWide(text);
    } catch (const std::range_error&) {
        return std::nullopt;
    }
}

// The text form of `sid` ("S-1-5-21-..."), or nullopt.
std::optional<std::string> SidTextOf(PSID sid) {
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) return std::nullopt;
    const LocalMemory owner(text);
    return Utf8OrNothing(text);
}

// The name of the account of `sid`, without its domain, or nullopt.
std::optional<std::string> AccountName(PSID sid) {
    DWORD nameLength = 0;
    DWORD domainLength = 0;
    SID_NAME_USE use{};
    LookupAccountSidW(nullptr, sid, nullptr, &nameLength, nullptr, &domainLength, &use);
    if (nameLength == 0) return std::nullopt;
    std::wstring name(nameLength, L'\0');
    std::wstring domain(domainLength + 1, L'\0');
    if (!LookupAccountSidW(nullptr, sid, name.data(), &nameLength, domain.data(), &domainLength,
                           &use)) {
        return std::nullopt;
    }
    name.resize(nameLength);
    return Utf8OrNothing(name);
}

// The user of an access token: its TOKEN_USER, which holds the SID, and the SID's text.
class TokenAccount {
public:
    // Reads the user of `token`; Valid() is false when it cannot be read.
    explicit TokenAccount(HANDLE token) {
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        if (size < sizeof(TOKEN_USER)) return;
        m_tokenUser.resize(size);
        if (!GetTokenInformation(token, TokenUser, m_tokenUser.data(), size, &size)) return;
        m_sidText = SidTextOf(Sid());
    }

    bool Valid() const { return m_sidText.has_value(); }
    PSID Sid() const { return reinterpret_cast<const TOKEN_USER*>(m_tokenUser.data())->User.Sid; }
    const std::string& SidText() const { return *m_sidText; }
    // The account's name, else its SID's text.
    std::string Name() const { return AccountName(Sid()).value_or(*m_sidText); }

private:
    std::vector<unsigned char> m_tokenUser;
    std::optional<std::string> m_sidText;
};

}  // namespace

std::optional<fs::path> DocumentsFolderOf(void* token) {
    wchar_t buffer[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, static_cast<HANDLE>(token), SHGFP_TYPE_CURRENT,
                         buffer) != S_OK) {
        return std::nullopt;
    }
    return fs::path(std::wstring(buffer));
}

std::optional<DesktopUser> UserOfProcess(std::uint32_t processId) {
    const KernelHandle userToken = ProcessToken(processId);
    const KernelHandle ownToken = OwnToken();
    if (!userToken || !ownToken) return std::nullopt;
    const TokenAccount account(userToken.get());
    const TokenAccount process(ownToken.get());
    if (!account.Valid() || !process.Valid()) return std::nullopt;
    DesktopUser user;
    user.sid = account.SidText();
    user.name = account.Name();
    user.runsTheProcess = EqualSid(account.Sid(), process.Sid()) != FALSE;
    user.processUserName = process.Name();
    user.documentsFolder = DocumentsFolderOf(userToken.get());
    return user;
}

std::optional<DesktopUser> FindDesktopUser() {
    const std::optional<DWORD> shell = ShellProcessId();
    if (!shell) return std::nullopt;
    return UserOfProcess(*shell);
}

}  // namespace platform
