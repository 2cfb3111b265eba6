// Drives a wizard the way its buttons do, without its modal run.
#pragma once

#include <string>

class wxWindow;
class wxWizard;
class wxWizardPage;

// Shows `wizard` on `first` as its run would, without entering a modal loop.
void StartWizard(wxWizard& wizard, wxWizardPage* first);

// Sends the click of the wizard's button `id` (wxID_FORWARD, wxID_BACKWARD, wxID_CANCEL).
void PressWizardButton(wxWizard& wizard, int id);

// Sends the click of `button`, as the player's click would reach its handlers.
void Click(wxWindow& button);

// The label of the wizard's button `id` ("&Next >", "&Finish", ...).
std::string WizardButtonLabel(wxWizard& wizard, int id);
