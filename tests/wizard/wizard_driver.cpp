/*
 * Works a wxWizard without its modal loop: it shows a first page, then passes made-up click events
 * straight to a button's handlers, so a press has been handled when the call returns.
 */
#include "wizard_driver.h"

#include <stdexcept>

#include <wx/button.h>
#include <wx/wizard.h>

#include "toolkit/wx_text.h"

namespace {
wxWindow& WizardButton(wxWizard& wizard, int id) {
    wxWindow* button = wizard.FindWindow(id);
    // FindWindow gives null for an unknown id, which must not be dereferenced.
    if (!button) throw std::logic_error("the wizard has no such button");
    return *button;
}
}  // namespace

void StartWizard(wxWizard& wizard, wxWizardPage* first) {
    wizard.ShowPage(first, true);
    wizard.Show();
}

void PressWizardButton(wxWizard& wizard, int id) { Click(WizardButton(wizard, id)); }

void Click(wxWindow& button) {
    wxCommandEvent click(wxEVT_BUTTON, button.GetId());
    click.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(click);
}

std::string WizardButtonLabel(wxWizard& wizard, int id) {
    return Utf8FromWx(WizardButton(wizard, id).GetLabel());
}
