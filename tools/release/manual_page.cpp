// davirize-manual-page: writes the manual page davirize.6 from the program's option table and its
// list of exit statuses, the same ones that parse the options and print --help, so the page and
// --help never disagree.
// Usage: davirize-manual-page OUT.6 DATE
#include <cstdio>
#include <string>

#include "program/linux/options.h"

#ifndef DAVIRIZE_INSTALLED_DATA_DIR
#error "the installed data folder comes from the build (tools/release/CMakeLists.txt)"
#endif

namespace {

// Text as roff reads it: backslashes and hyphens escaped (a plain '-' may become a typographic
// hyphen, but options are typed with the ASCII minus), and no line starting with a control
// character.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    return (!out.empty() && (out[0] == '.' || out[0] == '\'')) ? "\\&" + out : out;
}

std::string optionLabel(const OptionRow& row) {
    std::string label;
    if (row.alias != nullptr) {
        label += "\\fB" + roff(row.alias) + "\\fR, ";
    }
    label += "\\fB" + roff(row.name) + "\\fR";
    if (row.valueName != nullptr) {
        label += " \\fI" + roff(row.valueName) + "\\fR";
    }
    return label;
}

std::string manualPage(const std::string& date) {
    std::string version = versionText();
    version.erase(version.find_last_not_of('\n') + 1);
    const std::string dataDir = DAVIRIZE_INSTALLED_DATA_DIR;
    std::string page =
        ".\\\" Written by davirize-manual-page (tools/release) from the program's option table.\n"
        ".TH DAVIRIZE 6 \"" +
        date + "\" \"" + version +
        "\" \"Games Manual\"\n"
        ".SH NAME\n"
        "davirize \\- a short real\\-time show of pictures and music\n"
        ".SH SYNOPSIS\n"
        ".B davirize\n" +
        roff(usageSynopsis()) +
        "\n"
        ".SH DESCRIPTION\n"
        "Davirize is a 26\\-second audiovisual show drawn live with OpenGL: a textured tunnel\n"
        "with sixteen slides and a burst of stars, images that sway, flip and bounce, then the\n"
        "credits circled by a ring of turning metal stars, all timed to one piece of music.\n"
        ".PP\n" +
        roff(usageIntroduction()) +
        "\n"
        ".SH OPTIONS\n";
    for (const OptionRow& row : optionTable()) {
        page += ".TP\n" + optionLabel(row) + "\n" + roff(row.help) + "\n";
    }
    page += ".SH EXIT STATUS\n";
    for (const ExitStatus& status : exitStatuses()) {
        page += ".TP\n\\fB" + std::to_string(status.code) + "\\fR\n" + roff(status.meaning) + "\n";
    }
    page += ".SH NOTES\n";
    bool first = true;
    for (const std::string& note : usageNotes()) {
        page += (first ? "" : ".PP\n") + roff(note) + "\n";
        first = false;
    }
    page +=
        ".SH FILES\n"
        ".TP\n\\fI" +
        roff(dataDir) +
        "/davirize.avfs\\fR\n"
        "the show's 35 images\n"
        ".TP\n\\fI" +
        roff(dataDir) +
        "/muzak.mp3\\fR\n"
        "the show's music\n";
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: davirize-manual-page OUT.6 DATE\n");
        return 2;
    }
    const std::string page = manualPage(argv[2]);
    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(page.data(), 1, page.size(), out) != page.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "davirize-manual-page: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
