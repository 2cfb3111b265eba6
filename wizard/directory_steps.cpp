#include "directory_steps.h"

#include <algorithm>

#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "form_building.h"
#include "handler_errors.h"
#include "running_game_check.h"
#include "toolkit/wx_text.h"

const wxString DetectionFailedCaption = wxT("Directory Detection Failed");
const wxString DirectoryCheckFailedCaption = wxT("Directory Check Failed");
const wxSize MinimumPageSize(760, 205);

int AskYesNo(wxWindow& parent, const wxString& caption, const wxString& question) {
    wxMessageDialog dialog(&parent, question, caption, wxYES_NO);
    return dialog.ShowModal();
}

namespace {
// What the toolkit's wizard puts around its page area on each side: its own border and that
// of the sizer that holds the page, 5 pixels each.
constexpr int WizardPageMargins = 2 * (5 + 5);

// The widest page area that the wizard's screen shows whole: the screen's work area less the
// wizard's frame and margins. A wizard wider than the screen is cut to the screen's width,
// and its texts with it (a small screen at 150 % or 200 %).
int WidestPageArea(const wxWizard& wizard) {
    const int frame = wizard.GetSize().x - wizard.GetClientSize().x;
    return wxDisplay(&wizard).GetClientArea().width - frame - WizardPageMargins;
}
}  // namespace

void SizePages(wxWizard& wizard, wxWizardPage& directoriesPage,
               const std::vector<wxWizardPageSimple*>& pages) {
    const wxSize least = wizard.FromDIP(MinimumPageSize);
    // A page that the screen cuts off is worse than one below the least width.
    const int widest = WidestPageArea(wizard);
    int width = std::max(directoriesPage.GetBestSize().x, least.x);
    if (widest > 0) width = std::min(width, widest);
    // Windows breaks a long static text into lines by itself; GTK would cut it off at the
    // page's edge instead. Breaking it here gives every platform the same readable page.
    const int textWidth = width - 2 * FormBorderOf(wizard);
    for (wxWizardPageSimple* page : pages) {
        for (wxWindow* child : page->GetChildren()) {
            auto* text = dynamic_cast<wxStaticText*>(child);
            if (text) FitTextToWidth(*text, textWidth);
        }
        page->Layout();
    }
    // Measured after the texts are broken: a text broken into more lines needs more height.
    wizard.SetPageSize(wxSize(width, std::max(directoriesPage.GetBestSize().y, least.y)));
}

void PlacePagesLike(wxWizard& wizard, const wxWizardPage& shown) {
    // The toolkit lays out only the page that is shown: a page not shown yet waits in the
    // wizard's corner, where it was made, and the toolkit shows it there and only then moves
    // it into the page area. Wine at 150 % and 200 % keeps what the page drew in the corner
    // (a second border above each field, a second line through a paragraph). A page that
    // already sits in the page area is drawn once, in its place.
    for (wxWindow* child : wizard.GetChildren()) {
        auto* page = dynamic_cast<wxWizardPage*>(child);
        if (page && page != &shown) page->SetSize(shown.GetRect());
    }
}

void FillFoundDirectory(DirectoryFinder find, wxTextCtrl& field, const MessageBoxText& notFound) {
    ReportingErrors(DetectionFailedCaption, [&] {
        if (std::optional<std::filesystem::path> found = find()) {
            field.SetValue(WxFromPath(*found));
        } else {
            wxMessageBox(notFound.text, notFound.caption, notFound.style);
        }
    });
}

void ShowGivenDirectory(const std::optional<std::filesystem::path>& given, wxTextCtrl& field) {
    if (given) field.SetValue(WxFromPath(*given));
}

void FillUnlessGiven(const std::optional<std::filesystem::path>& given, DirectoryFinder find,
                     wxTextCtrl& field, const MessageBoxText& notFound) {
    if (!given) FillFoundDirectory(find, field, notFound);
}

void ChooseDirectory(wxWindow& parent, const wxString& prompt, DirectoryTest isValid,
                     const wxString& caption, const wxString& warning, wxTextCtrl& field) {
    wxDirDialog chooser(&parent, prompt, wxEmptyString, wxDD_DEFAULT_STYLE, wxDefaultPosition,
                        wxDefaultSize);
    if (chooser.ShowModal() == wxID_CANCEL) return;
    const wxString chosen = chooser.GetPath();
    bool valid = false;
    if (!ReportingErrors(DirectoryCheckFailedCaption,
                         [&] { valid = isValid(PathFromWx(chosen)); })) {
        return;
    }
    if (valid || AskYesNo(parent, caption, warning) == wxID_YES) field.SetValue(chosen);
}

bool ConfirmDirectories(wxWindow& parent, const wxTextCtrl& installDir, const wxTextCtrl& docsDir,
                        const MessageBoxText& incomplete, const wxString& caption,
                        const wxString& question, InstallFlags flags) {
    if (installDir.IsEmpty() || docsDir.IsEmpty()) {
        wxMessageBox(incomplete.text, incomplete.caption, incomplete.style);
        return false;
    }
    if (!GameClosedForRun(parent, PathFromWx(installDir.GetValue()), flags)) return false;
    return AskYesNo(parent, caption, question) != wxID_NO;
}
