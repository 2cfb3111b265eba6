// Answers the modal dialogs that code under test opens, through the toolkit's testing hook,
// and records each one as it was shown.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/defs.h>
#include <wx/string.h>

class wxModalExpectation;

// One dialog as the player would have seen it.
struct ShownDialog {
    std::string kind;        // "message" (wxMessageDialog, also behind wxMessageBox) or "chooser"
    std::string caption;     // a message's caption
    std::string text;        // a message's text, or a chooser's prompt
    long style = 0;          // the dialog's style bits as given by the code
    bool hasParent = false;  // a chooser's; a message always finds the active window
    std::string yesLabel, noLabel, okLabel, cancelLabel;  // a message dialog's button labels
};

class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(DialogScript&&) noexcept;
    DialogScript& operator=(DialogScript&&) noexcept;

    // The next dialog is a message dialog or box, answered with `id` (wxID_YES, wxID_NO,
    // wxID_OK, wxID_CANCEL).
    DialogScript& Answer(int id);
    // The next dialog is a directory chooser, answered with OK and `path`.
    DialogScript& Choose(const std::string& path);
    // The next dialog is a directory chooser, cancelled.
    DialogScript& CancelChooser();

    // Runs `action` with the hook in place. A dialog beyond the script, or one of another kind
    // than expected, fails the test and is cancelled; a scripted dialog that did not appear
    // fails the test too.
    void Run(const std::function<void()>& action);

    const std::vector<ShownDialog>& Shown() const { return *m_shown; }
    // The captions of the message dialogs and boxes shown, in order.
    std::vector<std::string> Captions() const;

private:
    std::vector<std::unique_ptr<wxModalExpectation>> m_expectations;
    // Shared with the expectations, so that a script can be moved.
    std::shared_ptr<std::vector<ShownDialog>> m_shown;
};

// Runs `action`; any dialog it opens fails the test and is cancelled.
void RunExpectingNoDialog(const std::function<void()>& action);
