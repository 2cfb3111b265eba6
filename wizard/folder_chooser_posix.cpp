#include "folder_chooser.h"

// GTK's chooser shows the message as its title.
int FolderChooser::ShowModal() { return wxDirDialog::ShowModal(); }
