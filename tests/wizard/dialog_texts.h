// The dialogs the wizards show, word for word, as the player must see them.
#pragma once

#include <string>

namespace texts {

// Compared as a whole with the text of the Direct3D 11 question, so a changed space or line break
// on either side fails the test. Adjacent literals are joined with nothing between them, which is
// why each piece but the last ends in its own space. The constants are inline so that several test
// files can include this header and share one object.
inline const std::string D3D11 =
    "Your system does not support Direct3D 11.\n\nThis version of KWOB requires the Sims 4 to be "
    "run in DirectX 11 mode, which your system does not support. There is a DirectX 9 version of "
    "KWOB, but it has been depreciated and is no longer being updated. Find it on Quimbly or "
    "Vorrant.\n\nContinue with installation anyway?";

// A function because the sentence names the program: `tool` lands right after "The ", so it must
// come without an article.
inline std::string InstallDirNotFound(const std::string& tool) {
    return "Unable to Determine Sins 4 Directory.\n\nThe " + tool +
           " was unable to determine your Sims 4 installation directory. Please choose your "
           "installation directory before continuing.";
}

// [USER_NAME] is literal text that nothing here fills in. The escapes leave single characters, so
// the quoted path ends in one backslash and a quote.
inline const std::string InstallerDocsNotFound =
    "Unable to Determine Sims 4 Documents Directory.\n\nThe installer was unable to find your "
    "Sims 4 documents directory. This is usually at \"[USER_NAME]\\Electronic Arts\\The Sims "
    "4\\\", but that location doesen't appear to exist.\n\nPlease choose your Sims 4 documents "
    "directory before continuing.";

// Not the installer's text with one word changed: a space, not a blank line, comes before "Please
// choose", so one shared template would lose that difference.
inline const std::string UninstallerDocsNotFound =
    "Unable to Determine Sims 4 Documents Directory.\n\nThe uninstaller was unable to find your "
    "Sims 4 documents directory. This is usually at \"[USER_NAME]\\Electronic Arts\\The Sims "
    "4\\\", but that location doesen't appear to exist. Please choose your Sims 4 documents "
    "directory before continuing.";

inline const std::string InstallerIncomplete =
    "Missing Directories.\n\nPlease choose your Sims 4 installation directory and Sims 4 "
    "documents directories before continuing.";

// Has no heading line, unlike the installer's counterpart.
inline const std::string UninstallerIncomplete =
    "Please choose your Sims 4 installation directory and Sims 4 documents directories before "
    "continuing.";

// The two line breaks at the end are part of the text and count in an exact comparison.
inline const std::string ContinueInstallation =
    "Remember, KWOB is Experimental Software!\n\nUse at your own risk. Drundel or anyone "
    "involved in the development of KWOB is not liable for any damage done to your computer. "
    "Backup your save games and save early and often.\n\n";

inline const std::string ReadyToUninstall =
    "Ready to uninstall. Click \"yes\" to proceed with the specified directories.";

inline const std::string InstallerInstallDirWarning =
    "Invalid Sims 4 Directory?\n\nThe directory you have chosen does not appear to be a valid "
    "Sims 4 installation directory.\n\nKWOB will NOT work if you don't put the files in the "
    "correct location.\n\nContinue anyway?";

inline const std::string InstallerDocsDirWarning =
    "Invalid Documents Directory?\n\nThe directory you have chosen does not appear to be a valid "
    "Sims 4 documents directory.\n\nContinue anyway?";

inline const std::string UninstallerInstallDirWarning =
    "Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 "
    "installation directory.\n\nChoosing the wrong directory will NOT uninstall KWOB and it will "
    "continue to effect gameplay.\n\nContinue anyway?";

inline const std::string UninstallerDocsDirWarning =
    "Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 "
    "documents directory.\n\nContinue anyway?";

}  // namespace texts
