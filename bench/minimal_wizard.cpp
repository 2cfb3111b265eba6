// The reference for the installer's start-up: the least a wxWidgets program does to show a
// wizard, one empty page of the installer's page size, run modally, then end.
#include <wx/app.h>
#include <wx/wizard.h>

namespace {

class MinimalWizardApp : public wxApp {
public:
    bool OnInit() override {
        auto* wizard = new wxWizard(nullptr, wxID_ANY, "Minimal Wizard");
        auto* page = new wxWizardPageSimple(wizard);
        wizard->SetPageSize(wxSize(760, 505));
        wizard->RunWizard(page);
        wizard->Destroy();
        Exit();
        return false;
    }
};

}  // namespace

wxIMPLEMENT_APP(MinimalWizardApp);
