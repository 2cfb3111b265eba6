#include <windows.h>
#include <shobjidl.h>

#include <wx/filefn.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include "folder_chooser.h"

namespace {

// Owns one reference to a COM object.
template <typename Interface>
class ComReference {
public:
    ComReference() = default;
    ~ComReference() {
        if (m_object) m_object->Release();
    }
    ComReference(const ComReference&) = delete;
    ComReference& operator=(const ComReference&) = delete;

    Interface* operator->() const { return m_object; }
    Interface& operator*() const { return *m_object; }
    Interface** Out() { return &m_object; }
    void** OutVoid() { return reinterpret_cast<void**>(&m_object); }

private:
    Interface* m_object = nullptr;
};

// Makes the chooser start in `folder`; leaves it where it is when the folder is not there.
void StartIn(IFileDialog& dialog, const wxString& folder) {
    if (folder.empty()) return;
    ComReference<IShellItem> item;
    if (SUCCEEDED(SHCreateItemFromParsingName(folder.wc_str(), nullptr, IID_IShellItem,
                                              item.OutVoid()))) {
        dialog.SetFolder(&*item);
    }
}

// The folder that the player accepted in `dialog`; empty when it has no file-system path.
wxString ChosenFolder(IFileDialog& dialog) {
    ComReference<IShellItem> item;
    if (FAILED(dialog.GetResult(item.Out()))) return wxString();
    PWSTR name = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &name))) return wxString();
    const wxString folder(name);
    CoTaskMemFree(name);
    return folder;
}

}  // namespace

int FolderChooser::ShowModal() {
    WX_HOOK_MODAL_DIALOG();
    ComReference<IFileDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IFileDialog, dialog.OutVoid()))) {
        return wxDirDialog::ShowModal();
    }
    // The options that the toolkit gives its chooser, then the title: set before the option
    // that makes it pick folders, Wine replaces the title with its own.
    FILEOPENDIALOGOPTIONS options = FOS_PICKFOLDERS | FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM;
    if (HasFlag(wxDD_SHOW_HIDDEN)) options |= FOS_FORCESHOWHIDDEN;
    dialog->SetOptions(options);
    dialog->SetTitle(GetMessage().wc_str());
    StartIn(*dialog, GetPath());

    wxWindow* const parent = GetParentForModalDialog();
    const wxWindowDisabler disableOthers(this, parent);
    if (FAILED(dialog->Show(parent ? static_cast<HWND>(parent->GetHWND()) : nullptr)))
        return wxID_CANCEL;
    const wxString chosen = ChosenFolder(*dialog);
    if (chosen.empty()) return wxID_CANCEL;
    m_path = chosen;
    m_paths.assign(1, chosen);
    if (HasFlag(wxDD_CHANGE_DIR)) wxSetWorkingDirectory(m_path);
    return wxID_OK;
}
