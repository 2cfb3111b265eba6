/*
 * Checks the exact HTML that HtmlLog writes into a wxWidgets HTML window. The tests build a
 * LogView, run a log on its window and read the page once that log has been destroyed, because its
 * destructor writes the closing tags. Where decoding matters, they look at the parser's own wide
 * string instead of the page source as bytes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <wx/html/htmlwin.h>

#include "html_log.h"
#include "log_capture.h"

namespace {

TEST(HtmlLogTest, EmptyLogFramesTheDocument) {
    LogView view;
    { HtmlLog log(view.window()); }
    EXPECT_EQ(view.PageSource(), "<html><body>\n</body></html>\n");
}

TEST(HtmlLogTest, EachLevelWrapsItsTextInItsMarkup) {
    LogView view;
    {
        HtmlLog log(view.window());
        log.Info("plain");
        log.Warning("careful");
        log.Error("broken");
        log.Notice("simulated");
        // An empty text still makes a line: a font element with nothing in it, then the line
        // break.
        log.Info("");
    }
    EXPECT_EQ(view.PageSource(),
              "<html><body>\n"
              "<font face=\"Courier New\">plain</font><br />\n"
              "<font face=\"Courier New\" color=\"#ffaa00\">careful</font><br />\n"
              "<font face=\"Courier New\" color=\"#ff0000\"><b>broken</b></font><br />\n"
              "<font face=\"Courier New\" color=\"#aa55ff\"><i>simulated</i></font><br />\n"
              "<font face=\"Courier New\"></font><br />\n"
              "</body></html>\n");
}

TEST(HtmlLogTest, SeveralValuesMakeOneLine) {
    LogView joined;
    LogView single;
    {
        HtmlLog log(joined.window());
        log.Info("a", "b");
        // String, character and number are joined without separators, so these four values give
        // the same text as the one literal in the other log.
        log.Warning("Dir: ", std::string("C:\\x"), ' ', 3);
    }
    {
        HtmlLog log(single.window());
        log.Info("ab");
        log.Warning("Dir: C:\\x 3");
    }
    EXPECT_EQ(joined.PageSource(), single.PageSource());
}

TEST(HtmlLogTest, MarkupInTextIsRenderedNotShown) {
    LogView view;
    { HtmlLog(view.window()).Info("a <b>bold</b> word"); }
    EXPECT_NE(view.PageSource().find("a <b>bold</b> word"), std::string::npos);
    EXPECT_EQ(view.window().ToText().Trim().ToStdString(), "a bold word");
}

TEST(HtmlLogTest, NonAsciiTextIsDecodedAsUtf8) {
    LogView view;
    { HtmlLog(view.window()).Info("C:\\Users\\J\xc3\xbcrgen"); }
    const wxString* source = view.window().GetParser()->GetSource();
    EXPECT_NE(source->Find(wxString(L"J\u00fcrgen")), wxNOT_FOUND);
}

TEST(HtmlLogTest, InvalidUtf8KeepsTheRestOfTheLine) {
    LogView view;
    { HtmlLog(view.window()).Info("before \xff after"); }
    // The byte 0xFF cannot occur in UTF-8. It must turn into one U+FFFD, with the text on both
    // sides kept.
    const wxString* source = view.window().GetParser()->GetSource();
    EXPECT_NE(source->Find(wxString(L"before \ufffd after")), wxNOT_FOUND);
}

TEST(HtmlLogTest, TwoRunsLeaveTwoDocuments) {
    LogView view;
    { HtmlLog(view.window()).Info("first"); }
    { HtmlLog(view.window()).Info("second"); }
    EXPECT_EQ(view.PageSource(),
              "<html><body>\n<font face=\"Courier New\">first</font><br />\n</body></html>\n"
              "<html><body>\n<font face=\"Courier New\">second</font><br />\n</body></html>\n");
}

TEST(HtmlLogTest, DocumentEndIsWrittenWhenAnExceptionPasses) {
    LogView view;
    EXPECT_THROW(
        {
            HtmlLog log(view.window());
            log.Error("about to fail");
            throw std::runtime_error("failure");
        },
        std::runtime_error);
    // Stack unwinding destroys the log, so the closing line follows the opening line and the error
    // line: three in all.
    EXPECT_EQ(view.Lines().back(), "</body></html>");
    EXPECT_EQ(view.Lines().size(), 3u);
}

}  // namespace
