/*
 * Turns a script of expected dialogs into expectations of the toolkit's modal hook. The scripting
 * calls queue them; Run hands them to a hook that lives for that one call, performs the action and
 * then checks for leftovers. Each expectation copies what its dialog shows into a list shared with
 * the script and returns the scripted button as the answer.
 */
#include "dialog_script.h"

#include <gtest/gtest.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "toolkit/wx_text.h"

namespace {

// Reports the hook's complaints as test failures, and cancels a dialog that nobody expected
// instead of letting it wait for a player who is not there.
class TestHook : public wxTestingModalHook {
public:
    TestHook() : wxTestingModalHook(__FILE__, __LINE__, "DialogScript") {}

protected:
    int Enter(wxDialog* dialog) override {
        // To the toolkit wxID_NONE means that the dialog should really open, and any other id is
        // taken as its answer. That is why the value is replaced after the base class has reported
        // the failure.
        const int answer = wxTestingModalHook::Enter(dialog);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
    void ReportFailure(const wxString& message) override { ADD_FAILURE() << Utf8FromWx(message); }
};

class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(std::shared_ptr<std::vector<ShownDialog>> shown, int answer)
        : m_shown(std::move(shown)), m_answer(answer) {}

protected:
    // Can append although it is const, because only the pointer is const here, not the list it
    // points to.
    int OnInvoked(wxMessageDialog* dialog) const override {
        ShownDialog seen;
        seen.kind = "message";
        seen.caption = Utf8FromWx(dialog->GetCaption());
        seen.text = Utf8FromWx(dialog->GetMessage());
        seen.style = dialog->GetMessageDialogStyle();
        seen.hasParent = dialog->GetParent() != nullptr;
        seen.yesLabel = Utf8FromWx(dialog->GetYesLabel());
        seen.noLabel = Utf8FromWx(dialog->GetNoLabel());
        seen.okLabel = Utf8FromWx(dialog->GetOKLabel());
        seen.cancelLabel = Utf8FromWx(dialog->GetCancelLabel());
        m_shown->push_back(seen);
        return m_answer;
    }

private:
    std::shared_ptr<std::vector<ShownDialog>> m_shown;
    int m_answer;
};

class ExpectChooser : public wxExpectModalBase<wxDirDialog, ExpectChooser> {
public:
    ExpectChooser(std::shared_ptr<std::vector<ShownDialog>> shown, const wxString& path, int answer)
        : m_shown(std::move(shown)), m_path(path), m_answer(answer) {}

protected:
    int OnInvoked(wxDirDialog* dialog) const override {
        ShownDialog seen;
        seen.kind = "chooser";
        seen.text = Utf8FromWx(dialog->GetMessage());
        seen.style = dialog->GetWindowStyleFlag();
        seen.hasParent = dialog->GetParent() != nullptr;
        // Has to be read before SetPath below, which would replace it with the scripted answer.
        seen.caption = Utf8FromWx(dialog->GetPath());  // the path it starts at
        m_shown->push_back(seen);
        // The native chooser keeps the folder the player accepted in the base class's path,
        // which GetPath() answers; the native SetPath() only moves the chooser's view.
        if (m_answer == wxID_OK) dialog->wxDirDialogBase::SetPath(m_path);
        return m_answer;
    }

private:
    std::shared_ptr<std::vector<ShownDialog>> m_shown;
    wxString m_path;
    int m_answer;
};

}  // namespace

DialogScript::DialogScript() : m_shown(std::make_shared<std::vector<ShownDialog>>()) {}
// Defined here because the header only declares wxModalExpectation, and destroying the owned
// expectations needs the complete type.
DialogScript::~DialogScript() = default;
DialogScript::DialogScript(DialogScript&&) noexcept = default;
DialogScript& DialogScript::operator=(DialogScript&&) noexcept = default;

DialogScript& DialogScript::Answer(int id) {
    m_expectations.push_back(std::make_unique<ExpectMessage>(m_shown, id));
    return *this;
}

DialogScript& DialogScript::Choose(const std::string& path) {
    m_expectations.push_back(std::make_unique<ExpectChooser>(m_shown, WxFromUtf8(path), wxID_OK));
    return *this;
}

DialogScript& DialogScript::CancelChooser() {
    m_expectations.push_back(std::make_unique<ExpectChooser>(m_shown, wxString(), wxID_CANCEL));
    return *this;
}

// The expectations stay queued afterwards, so a second Run on the same script would expect the
// same dialogs again and add to the same list.
void DialogScript::Run(const std::function<void()>& action) {
    TestHook hook;
    for (const auto& expectation : m_expectations) hook.AddExpectation(*expectation);
    action();
    hook.CheckUnmetExpectations();
}

std::vector<std::string> DialogScript::Captions() const {
    std::vector<std::string> captions;
    for (const ShownDialog& dialog : *m_shown) {
        // Choosers are left out, as their caption field holds a starting path.
        if (dialog.kind == "message") captions.push_back(dialog.caption);
    }
    return captions;
}

// With an empty script the very first dialog is already one too many.
void RunExpectingNoDialog(const std::function<void()>& action) { DialogScript().Run(action); }
