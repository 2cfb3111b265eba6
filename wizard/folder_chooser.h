// The folder chooser that asks for the folder of the mod's files.
#pragma once

#include <wx/dirdlg.h>

// A folder chooser whose title is its message on every platform. Windows' folder chooser
// shows no message, only its title, and the toolkit makes the message its title; but it sets
// the title before the option that makes the chooser pick folders, and Wine's chooser then
// puts its own title "Select Folder" in place of the message. GTK's chooser shows the message
// as its title already.
class FolderChooser : public wxDirDialog {
public:
    using wxDirDialog::wxDirDialog;

    // Shows the chooser; wxID_OK with the chosen folder in GetPath(), or wxID_CANCEL.
    // Answers the toolkit's modal-dialog hooks first, as every dialog of the toolkit does.
    int ShowModal() override;
};
