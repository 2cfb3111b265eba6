// The log as plain text: each line's level marked, its text printed as the caller gave it
// (markup in it is not interpreted), and the HTML page copied unchanged.
#include <gtest/gtest.h>

#include <sstream>

#include <wx/html/htmlwin.h>

#include "html_log.h"
#include "log_capture.h"
#include "text_log.h"

namespace {

using Write = void (HtmlLog::*)(const std::string&);

// The level is a pointer to a member function, which lets one loop put each of them through the
// same steps. The expected text leaves out the final newline.
struct TextCase {
    Write write;
    const char* text;
    const char* printed;
};

TEST(TextLog, MarksEachLevelAndPrintsTheTextAsGiven) {
    const TextCase cases[] = {
        {&HtmlLog::Info, "Copying \"a\" to \"b\"", "Copying \"a\" to \"b\""},
        {&HtmlLog::Warning, "Deleting \"C:\\x\"", "warning: Deleting \"C:\\x\""},
        {&HtmlLog::Error, "Installer failed!: no", "error: Installer failed!: no"},
        {&HtmlLog::Notice, "Simulate: std::filesystem::remove",
         "note: Simulate: std::filesystem::remove"},
        {&HtmlLog::Info, "", ""},
        // A folder's name may look like markup; the text names it as it is.
        {&HtmlLog::Info, "a <b>bold</b> word", "a <b>bold</b> word"},
        {&HtmlLog::Warning, "<i>x</i> &amp; <font color=\"red\">y</font>",
         "warning: <i>x</i> &amp; <font color=\"red\">y</font>"},
        {&HtmlLog::Error, "&lt;b&gt; &quot;q&quot; &apos;s&apos;",
         "error: &lt;b&gt; &quot;q&quot; &apos;s&apos;"},
        {&HtmlLog::Notice, "&#74;&#xFC;rgen&nbsp;!", "note: &#74;&#xFC;rgen&nbsp;!"},
        {&HtmlLog::Info, "a < b > c & d", "a < b > c & d"},
        {&HtmlLog::Info, "&unknown; &#xZZ; &", "&unknown; &#xZZ; &"},
        {&HtmlLog::Info, "C:\\Users\\J\xc3\xbcrgen", "C:\\Users\\J\xc3\xbcrgen"},
        {&HtmlLog::Info, "unclosed <b", "unclosed <b"},
        {&HtmlLog::Error, "two\nlines", "error: two\nlines"},
        // As in the window, bytes that are not UTF-8 show as U+FFFD and the rest stays.
        {&HtmlLog::Info, "before \xff after", "before \xef\xbf\xbd after"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A new stream and page for each case, so the comparison sees one line and no leftovers.
        std::ostringstream printed;
        TextLogPage page(printed);
        { (HtmlLog(page).*c.write)(c.text); }
        // The log was a temporary and is already destroyed here, so this also shows that closing
        // it adds nothing to the plain text. An empty message still gives its newline.
        EXPECT_EQ(printed.str(), std::string(c.printed) + "\n");
    }
}

TEST(TextLog, ShowsTextWithoutMarkupAsTheWindowDoes) {
    // Neither text holds a tag or an entity, so the window and the plain text must agree. The lone
    // & and the ; must come through as they are.
    const char* const texts[] = {"Copying \"C:\\Tom & Jerry;\\a.dll\"", "C:\\Users\\J\xc3\xbcrgen"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        LogView view;
        { HtmlLog(view.window()).Info(text); }
        std::ostringstream printed;
        TextLogPage page(printed);
        { HtmlLog(page).Info(text); }
        // Trim drops the white space at the end of the window's text, so the one newline that the
        // plain text has is added back before comparing.
        EXPECT_EQ(printed.str(), view.window().ToText().Trim().ToStdString(wxConvUTF8) + "\n");
    }
}

TEST(TextLog, PrintsEachLineAsItComes) {
    std::ostringstream printed;
    TextLogPage page(printed);
    // The log stays alive through both checks, so the text must reach the stream with each call
    // and not only when the log is destroyed.
    HtmlLog log(page);
    log.Info("first");
    EXPECT_EQ(printed.str(), "first\n");
    log.Warning("second");
    EXPECT_EQ(printed.str(), "first\nwarning: second\n");
}

TEST(TextLog, CopiesThePageTheWindowShows) {
    // One function writes to both logs, so a difference between the pages can only come from where
    // they are written.
    const auto writeLines = [](HtmlLog& log) {
        log.Info("plain <b>bold</b>");
        log.Warning("careful");
        log.Error("broken");
        log.Notice("simulated J\xc3\xbcrgen");
    };
    LogView view;
    {
        // The log lives in a block of its own because its end completes the document; comparing
        // earlier would miss the closing tags.
        HtmlLog log(view.window());
        writeLines(log);
    }
    std::ostringstream printed;
    std::ostringstream html;
    // The second stream receives the HTML and is optional; the pages above do without it.
    TextLogPage page(printed, &html);
    {
        HtmlLog log(page);
        writeLines(log);
    }
    // The two pages must match byte for byte, while the plain text below differs from them in its
    // level words and lack of page markup.
    EXPECT_EQ(html.str(), view.PageSource());
    EXPECT_EQ(
        printed.str(),
        "plain <b>bold</b>\nwarning: careful\nerror: broken\nnote: simulated J\xc3\xbcrgen\n");
}

TEST(TextLog, DocumentEndReachesThePageWhenAnExceptionPasses) {
    std::ostringstream printed;
    std::ostringstream html;
    TextLogPage page(printed, &html);
    // The log is declared inside the statement, so unwinding destroys it before the checks below.
    // Its destructor is what has to write the end of the document.
    EXPECT_THROW(
        {
            HtmlLog log(page);
            log.Error("about to fail");
            throw std::runtime_error("failure");
        },
        std::runtime_error);
    EXPECT_EQ(SplitLines(html.str()).back(), "</body></html>");
    EXPECT_EQ(printed.str(), "error: about to fail\n");
}

}  // namespace
