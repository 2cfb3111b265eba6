/*
 * Builds the wizard forms piece by piece: a page is appended, filled through a sizer with texts,
 * lines, directory rows or a log view, then given that sizer and laid out. The toolkit's window
 * tree owns the controls, so the returned pointers are for later access and not for deletion.
 * Chaining works on the finished page vector, whose order becomes the order of the wizard.
 */
#include "form_building.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/arrstr.h>
#include <wx/wizard.h>

wxFont NormalSizeFont(wxFontWeight weight) {
    return wxFont(wxNORMAL_FONT->GetPointSize(), wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, weight,
                  false, wxEmptyString);
}

wxFont SmallFont() {
    return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                  wxEmptyString);
}

int FormBorderOf(const wxWindow& window) { return window.FromDIP(FormBorder); }

wxWizardPageSimple* AppendPage(wxWizard& wizard, std::vector<wxWizardPageSimple*>& pages) {
    // The wizard is the page's parent and destroys it; the vector holds plain pointers.
    auto* page = new wxWizardPageSimple(&wizard, nullptr, nullptr, wxNullBitmap);
    pages.push_back(page);
    return page;
}

wxStaticText* AddText(wxWindow& page, wxSizer& sizer, const wxString& text, const wxFont* font,
                      int proportion, int flags) {
    auto* control = new wxStaticText(&page, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
    control->Wrap(-1);
    if (font) control->SetFont(*font);
    sizer.Add(control, proportion, flags, FormBorderOf(page));
    return control;
}

wxStaticLine* AddLine(wxWindow& page, wxSizer& sizer) {
    auto* line =
        new wxStaticLine(&page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    sizer.Add(line, 0, wxEXPAND | wxALL, FormBorderOf(page));
    return line;
}

void AddDirectoryRow(wxWindow& page, wxSizer& sizer, int proportion, int itemFlags,
                     const wxString& buttonCaption, wxTextCtrl*& field, wxButton*& button) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    field = new wxTextCtrl(&page, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0);
    const int border = FormBorderOf(page);
    // The button's proportion is 0, so the field takes all the spare width; 2 acts here as 1
    // would.
    row->Add(field, 2, itemFlags, border);
    button = new wxButton(&page, wxID_ANY, buttonCaption, wxDefaultPosition, wxDefaultSize, 0);
    row->Add(button, 0, itemFlags, border);
    sizer.Add(row, proportion, wxEXPAND, border);
}

void AddSpacer(wxSizer& sizer, int proportion) {
    // With no side flag such as wxALL the border adds no space, so FormBorder needs no scaling
    // here.
    sizer.Add(0, 0, proportion, wxEXPAND, FormBorder);
}

wxHtmlWindow* AddLogWindow(wxWindow& page, wxSizer& sizer) {
    auto* view = new wxHtmlWindow(&page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxHW_SCROLLBAR_AUTO, wxT("htmlWindow"));
    // The log's text in the pages' size. The toolkit's own size for it is never under 10
    // points, where Windows' and Wine's texts have 8 or 9: the log would be a quarter larger.
    view->SetStandardFonts(wxNORMAL_FONT->GetPointSize());
    sizer.Add(view, 1, wxALL | wxEXPAND, FormBorderOf(page));
    return view;
}

void FinishPage(wxWindow& page, wxSizer* sizer, bool fit) {
    page.SetSizer(sizer);
    page.Layout();
    if (fit) sizer->Fit(&page);
}

void FitTextToWidth(wxStaticText& text, int width) {
    // The text's own extent, not its best size: GTK reports the best size of a label that has
    // not been shown yet with other font metrics than it will draw it with.
    const wxArrayString lines = wxSplit(text.GetLabel(), '\n', '\0');
    // Each line is measured alone: at width 700, lines of 300 and 690 pixels fit, but one of 710
    // makes the whole text wrap.
    const bool fits = std::all_of(lines.begin(), lines.end(), [&](const wxString& line) {
        return text.GetTextExtent(line).x <= width;
    });
    if (!fits) text.Wrap(width);
}

void ChainPages(const std::vector<wxWizardPageSimple*>& pages) {
    // Starting at 1 leaves an empty or one-page vector unlinked and keeps i - 1 in range.
    for (std::size_t i = 1; i < pages.size(); ++i) {
        pages[i]->SetPrev(pages[i - 1]);
        pages[i - 1]->SetNext(pages[i]);
    }
}

void ShowLogEnd(wxHtmlWindow& log) {
    int lines = 0;
    log.GetVirtualSize(nullptr, &lines);
    // The height is in pixels while Scroll counts scroll units, so the target lies at or past the
    // end and the toolkit stops at the last position; wxDefaultCoord keeps the horizontal one.
    log.Scroll(wxDefaultCoord, lines);
}
