/*
 * Runs a callable under a catch for std::exception, whose message is decoded as UTF-8 for the box.
 */
#include "handler_errors.h"

#include <wx/msgdlg.h>

#include "toolkit/wx_text.h"

bool ReportingErrors(const wxString& caption, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        wxMessageBox(WxFromUtf8(error.what()), caption, wxOK | wxICON_ERROR);
        return false;
    }
}
