// The html page against the reports: every corpus program, text and tokenized,
// and a few made ones (a line named but missing, a program past 64 KB) give a
// page that html_page_check.py finds well formed, with every link leading into
// the page, every line number of the line-number report a link and every link
// such a line number, and the indexes those of the line-number, data-name and
// reserved-word reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "command_harness.hpp"
#include "corpus.hpp"
#include "process.hpp"

namespace {

const char* const REPORTS[][2] = {{"html", ".html"}, {"lines", ".lines"}, {"names", ".names"}, {"words", ".words"}};

// The page and the three reports of program into dir, as stem.html and so on.
void write_page_and_reports(const std::string& program, const std::string& dir, const std::string& stem) {
    for (const auto& report : REPORTS) {
        command_result r = run_in_process({report[0], "-o", dir + "/" + stem + report[1], program});
        ASSERT_EQ(r.status, 0) << report[0] << " " << program << ": " << r.err;
    }
}

// The checker's verdict on every page of dir: "" when it finds nothing.
std::string problems_in(const std::string& dir) {
    run_result r = run_program(PYTHON3_BIN, {HTML_CHECK_SCRIPT, dir}, "", dir);
    return r.status == 0 ? "" : r.out + r.err;
}

std::string page_of(const std::string& dir, const std::string& program) {
    command_result r = run_in_process({"html", "-o", dir + "/page.html", program});
    EXPECT_EQ(r.status, 0) << r.err;
    return read_file(dir + "/page.html");
}

}  // namespace

TEST(HtmlPage, EveryCorpusPageAgreesWithTheReports) {
    temp_dir pages;
    int count = 0;
    for (const char* form : CORPUS_FORMS)
        for (const std::string& name : corpus_program_names(form)) {
            std::string stem = name.substr(0, name.size() - 4) + "_" + form;
            write_page_and_reports(corpus_dir() + "/" + form + "/" + name, pages.path, stem);
            ++count;
        }
    ASSERT_GT(count, 200);
    EXPECT_EQ(problems_in(pages.path), "");
}

// A line named but missing is marked where it is named and listed at the top;
// ON ERROR GOTO 0 names no line and is no missing one.
TEST(HtmlPage, MissingLinesAreMarkedAndListed) {
    temp_dir dir;
    write_file(dir.file("M.BAS"),
               "10 ON ERROR GOTO 0\r\n20 GOSUB 500:ON X GOTO 10,600\r\n30 IF ERL=700 THEN RESUME 20\r\n"
               "40 END\r\n");
    write_page_and_reports(dir.file("M.BAS"), dir.path, "M");
    EXPECT_EQ(problems_in(dir.path), "");
    std::string page = read_file(dir.file("M.html"));
    EXPECT_NE(page.find("<h2>3 line numbers name no line</h2>"), std::string::npos);
    for (const char* missing : {"500", "600", "700"})
        EXPECT_NE(page.find(std::string("<a class=\"j x\" href=\"#M") + missing + "\">" + missing + "</a>"),
                  std::string::npos)
            << missing;
    EXPECT_NE(page.find("<li id=\"M500\"><b>500</b> GOSUB from <a href=\"#L20\">20</a></li>"), std::string::npos);
    EXPECT_NE(page.find("<li id=\"M700\"><b>700</b> ERL from <a href=\"#L30\">30</a></li>"), std::string::npos);
    EXPECT_NE(page.find("<a class=\"j\" href=\"#M0\">0</a>"), std::string::npos);
    EXPECT_NE(page.find("(ON ERROR GOTO 0 turns error trapping off)"), std::string::npos);
    // Who names a line, by keyword, at the line.
    EXPECT_NE(page.find("<span class=\"from\">GOTO from <a href=\"#L20\">20</a></span></div>"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"from\">RESUME from <a href=\"#L30\">30</a></span></div>"), std::string::npos);
}

// A program the interpreter could not hold: 3,000 lines, over 100 KB, 450
// lines named (the report's table holds 500), the last line naming one past
// the end; the page is written in well under a second.
TEST(HtmlPage, AProgramPast64KB) {
    temp_dir dir;
    std::string program;
    for (int n = 1; n < 3000; ++n)
        program += std::to_string(n * 10) + " IF A" + std::to_string(n % 97) + "=1 THEN GOSUB " +
                   std::to_string((n * 7 % 450 + 1) * 10) + " ELSE PRINT \"LINE\";" + std::to_string(n) + "\r\n";
    program += "30000 GOTO 30010\r\n";
    ASSERT_GT(program.size(), 65536u);
    write_file(dir.file("BIG.BAS"), program);
    auto start = std::chrono::steady_clock::now();
    std::string page = page_of(dir.path, dir.file("BIG.BAS"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_NE(page.find("GOSUB</span> <a class=\"j\" href=\"#L80\">80</a>"), std::string::npos);
    EXPECT_NE(page.find("<li id=\"M30010\">"), std::string::npos);
    std::filesystem::remove(dir.file("page.html"));
    write_page_and_reports(dir.file("BIG.BAS"), dir.path, "BIG");
    EXPECT_EQ(problems_in(dir.path), "");
}

// The page goes where the other commands' output goes, and fails as they fail.
TEST(HtmlPage, OutputAndFailuresAsTheOtherCommands) {
    temp_dir dir;
    write_file(dir.file("P.BAS"), "10 GOTO 10\r\n");
    command_result missing = run_in_process({"html", dir.file("NONE.BAS")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("NONE"), std::string::npos) << missing.err;
    write_file(dir.file("E.BAS"), "10 PRINT\r\n123456 PRINT\r\n");
    command_result bad = run_in_process({"html", "-o", dir.file("E.html"), dir.file("E.BAS")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find(":2: line 123456: error 1"), std::string::npos) << bad.err;
    EXPECT_FALSE(file_exists(dir.file("E.html")));
    run_result out = run_program(PROGRAM_BIN, {"html", "P.BAS"}, "", dir.path);
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out.substr(0, 16), "<!DOCTYPE html>\n");
}

// The structure: the main program and each subroutine a box that leads to its
// first line; a subroutine runs to its last RETURN before the next one (an
// early RETURN in an IF does not end it); GOSUBs solid, other jumps between
// boxes dashed. Past 300 boxes, a note instead.
TEST(HtmlPage, StructurePicture) {
    temp_dir dir;
    write_file(dir.file("S.BAS"),
               "10 GOSUB 100\r\n20 GOSUB 200\r\n30 END\r\n100 PRINT \"A\":IF X THEN RETURN\r\n110 GOTO 200\r\n"
               "120 RETURN\r\n200 PRINT \"B\"\r\n210 RETURN\r\n");
    std::string page = page_of(dir.path, dir.file("S.BAS"));
#ifdef HAVE_GRAPHVIZ
    EXPECT_NE(page.find("<svg"), std::string::npos);
    for (const char* box : {"main program", "GOSUB 100", "lines 100&#45;120", "GOSUB 200", "lines 200&#45;210"})
        EXPECT_NE(page.find(std::string(">") + box + "</text>"), std::string::npos) << box;
    for (const char* link : {"#L10", "#L100", "#L200"})
        EXPECT_NE(page.find(std::string("xlink:href=\"") + link + "\""), std::string::npos) << link;
    for (const char* arrow : {"b0&#45;&gt;b1", "b0&#45;&gt;b2", "b1&#45;&gt;b2"})
        EXPECT_NE(page.find(std::string("<title>") + arrow + "</title>"), std::string::npos) << arrow;
    EXPECT_EQ(page.find("b2&#45;&gt;b"), std::string::npos);
    EXPECT_NE(page.find("stroke-dasharray"), std::string::npos);
#else
    EXPECT_NE(page.find("built without Graphviz"), std::string::npos);
#endif
    std::string many;
    for (int n = 1; n <= 300; ++n) many += std::to_string(n) + " GOSUB " + std::to_string(1000 + n) + "\r\n";
    for (int n = 1; n <= 300; ++n) many += std::to_string(1000 + n) + " RETURN\r\n";
    write_file(dir.file("MANY.BAS"), many);
    page = page_of(dir.path, dir.file("MANY.BAS"));
    EXPECT_EQ(page.find("<svg"), std::string::npos);
#ifdef HAVE_GRAPHVIZ
    EXPECT_NE(page.find("300 subroutines and 300 arrows between them are too many to draw readably."),
              std::string::npos);
#endif
}

namespace {

// Added to a copy of a page for the browser: once the page has loaded it clicks
// the first GOSUB link, waits, and writes into the page where that left the
// browser, for --dump-dom to show.
const char CLICK_SCRIPT[] = R"(<script>
window.addEventListener('load', () => {
  const link = [...document.querySelectorAll('a.j')].find(a =>
      a.previousElementSibling && a.previousElementSibling.textContent === 'GOSUB');
  const row = document.getElementById(link.getAttribute('href').slice(1));
  const before = row.getBoundingClientRect().top;
  link.click();
  setTimeout(() => {
    const out = document.createElement('pre');
    out.id = 'clicked';
    out.textContent = [link.getAttribute('href'), location.hash,
        (document.querySelector(':target') || {}).id, before > innerHeight,
        row.getBoundingClientRect().top >= 0 && row.getBoundingClientRect().top < innerHeight].join(' ');
    document.body.appendChild(out);
  }, 1000);
});
</script>
)";

}  // namespace

// In a real browser: a click on a GOSUB link moves to the line it names.
TEST(HtmlPage, AClickOnAGosubMovesToItsLineInABrowser) {
    if (std::string(CHROMIUM_BIN).empty()) GTEST_SKIP() << "no chromium";
    temp_dir dir;
    std::string page = page_of(dir.path, corpus_dir() + "/games/BLACKJAC.BAS");
    page.insert(page.rfind("</body>"), CLICK_SCRIPT);
    write_file(dir.file("click.html"), page);
    std::vector<std::string> args = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--user-data-dir=" + dir.file("profile"),
                                     "--window-size=1000,700", "--virtual-time-budget=5000", "--dump-dom"};
    if (geteuid() == 0) args.push_back("--no-sandbox");
    args.push_back("file://" + dir.file("click.html"));
    run_result r = run_program(CHROMIUM_BIN, args, "", dir.path, 180);
    ASSERT_EQ(r.status, 0) << r.err;
    size_t at = r.out.find("<pre id=\"clicked\">");
    ASSERT_NE(at, std::string::npos) << r.out.substr(0, 2000) << r.err;
    std::string clicked = r.out.substr(at + 18, r.out.find("</pre>", at) - at - 18);
    // BLACKJAC's first GOSUB (line 390) names line 500, below the first screen.
    EXPECT_EQ(clicked, "#L500 #L500 L500 true true");
}
