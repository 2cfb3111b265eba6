// Asking the player where the mod's files are, when neither the working folder nor the
// program's own folder holds them, before an installation.
#pragma once

#include <filesystem>
#include <optional>

#include <wx/string.h>

#include "directory_steps.h"

// The chooser's prompt, the caption of the message that refuses a folder, and that of the
// message that says to extract the zip first.
extern const wxString PackagePrompt;
extern const wxString PackageRefusedCaption;
extern const wxString InsideArchiveCaption;

// Asks for the folder of the mod's files in a folder chooser until the player picks one that
// holds all three parts; a folder that lacks parts is refused in a message that names every
// part it lacks, and the chooser comes again. Returns nullopt when the chooser is cancelled.
// Throws std::bad_alloc only.
std::optional<std::filesystem::path> AskForPackageFolder();

// Before an installation: finds the package (the `package` folder that the command line
// names, else the working folder, then the program's own folder), asks for it when none holds
// it (first saying to extract the zip when the program runs from inside it), and makes its
// folder the working directory; the `directories` given as relative paths
// are made absolute first, so that they keep naming the same places. Returns false when the
// player cancelled, or when the folder could not be entered (said in an error message box).
// Throws std::bad_alloc only.
bool EnterPackageFolderOrAsk(const std::optional<std::filesystem::path>& package,
                             GivenDirectories& directories);
