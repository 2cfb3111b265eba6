// The install wizard's form: four pages with their controls, chained in order, and four
// overridable handlers connected to the wizard's page events and the two "Choose..." buttons.
#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/wizard.h>

class wxButton;
class wxCheckBox;
class wxHtmlWindow;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

class UI_InstallWizard : public wxWizard {
public:
    // Creates the wizard window with these arguments and builds its pages. An invalid
    // `bitmap` gives a wizard without a bitmap. Throws std::bad_alloc only.
    UI_InstallWizard(wxWindow* parent, wxWindowID id, const wxString& title, const wxBitmap& bitmap,
                     const wxPoint& pos, long style);
    ~UI_InstallWizard() override;

    // The page the wizard runs from. Never throws.
    wxWizardPage* FirstPage() const { return m_pages.front(); }

protected:
    wxStaticText* m_titleText;
    wxStaticText* m_introText;
    wxStaticText* m_riskText;
    wxStaticText* m_hackText;
    wxStaticText* m_rightsText;
    wxStaticText* m_warrantyText;
    wxStaticText* m_formalityText;
    wxStaticText* m_directoriesText;
    wxStaticLine* m_directoriesLine;
    wxStaticText* m_installDirLabel;
    wxTextCtrl* m_installDirCtrl;
    wxButton* m_installDirButton;
    wxStaticText* m_docsDirLabel;
    wxTextCtrl* m_docsDirCtrl;
    wxButton* m_docsDirButton;
    wxCheckBox* m_modifyConfigCheck;
    wxStaticText* m_modifyConfigText;
    wxStaticText* m_logLabel;
    wxHtmlWindow* m_logWindow;
    // Welcome, disclaimer, directories, log. Not owning: the window tree owns the pages.
    std::vector<wxWizardPageSimple*> m_pages;

    // The page events and the two button clicks; the controller gives them their behaviour.
    virtual void OnPageChanging(wxWizardEvent& event) { event.Skip(); }
    virtual void OnPageShown(wxWizardEvent& event) { event.Skip(); }
    virtual void OnChooseInstallDir(wxCommandEvent& event) { event.Skip(); }
    virtual void OnChooseDocsDir(wxCommandEvent& event) { event.Skip(); }

private:
    void BuildWelcomePage();
    void BuildDisclaimerPage();
    void BuildDirectoriesPage();
    void BuildLogPage();
    void ConnectEvents();
};
