// What the two wizard forms build alike: pages, texts, fonts, directory rows and the page chain.
#pragma once

#include <vector>

#include <wx/font.h>
#include <wx/string.h>

class wxBoxSizer;
class wxButton;
class wxFont;
class wxHtmlWindow;
class wxSizer;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;
class wxWindow;
class wxWizard;
class wxWizardPageSimple;

// Every border on the wizards' pages, spacers included, in pixels at 96 DPI.
constexpr int FormBorder = 5;

// FormBorder in the pixels of `window`'s screen: 5 at 96 DPI, 10 at 192 DPI, so that a page
// at 150 % or 200 % keeps the spacing it has at 100 %. Never throws.
int FormBorderOf(const wxWindow& window);

// The normal font's point size, default family, normal style, with `weight`. Never throws.
wxFont NormalSizeFont(wxFontWeight weight);

// 8 points, default family, normal style and weight. Never throws.
wxFont SmallFont();

// A new empty page of `wizard` with no neighbours and no bitmap, appended to `pages`.
wxWizardPageSimple* AppendPage(wxWizard& wizard, std::vector<wxWizardPageSimple*>& pages);

// A static text on `page` with no wrap width, added to `sizer`; `font` may be null for the
// toolkit's default font.
wxStaticText* AddText(wxWindow& page, wxSizer& sizer, const wxString& text, const wxFont* font,
                      int proportion, int flags);

// A horizontal separator line on `page`, added to `sizer`, stretched across it.
wxStaticLine* AddLine(wxWindow& page, wxSizer& sizer);

// A row of a directory field (taking the spare width) and its "Choose..." button, added to
// `sizer` with `proportion`. `itemFlags` are the flags of both items within the row.
void AddDirectoryRow(wxWindow& page, wxSizer& sizer, int proportion, int itemFlags,
                     const wxString& buttonCaption, wxTextCtrl*& field, wxButton*& button);

// An empty 0 by 0 spacer with `proportion`, stretched across `sizer`.
void AddSpacer(wxSizer& sizer, int proportion);

// An HTML log view with scroll bars as needed, named "htmlWindow", added to `sizer`.
wxHtmlWindow* AddLogWindow(wxWindow& page, wxSizer& sizer);

// Gives `page` its sizer and lays it out; `fit` also fits the sizer to the page.
void FinishPage(wxWindow& page, wxSizer* sizer, bool fit);

// Breaks the text of `text` at blanks into lines no wider than `width` pixels in its font,
// unless it fits already.
void FitTextToWidth(wxStaticText& text, int width);

// Scrolls `log` to its end, where a run's outcome stands: the log page is short, and a
// player should not have to scroll to learn whether the run worked. Never throws.
void ShowLogEnd(wxHtmlWindow& log);

// Links each page to the one before it and after it, in order.
void ChainPages(const std::vector<wxWizardPageSimple*>& pages);
