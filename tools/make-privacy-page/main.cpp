// make-privacy-page: turns the privacy policy (docs/privacy.md) into the page the settings panel opens
// (content/privacy.html, shipped with the game and the web build), so the two cannot differ.
//
//   make-privacy-page [MARKDOWN [HTML]]        writes the page (by default from and into the source tree)
//   make-privacy-page --check MARKDOWN HTML    exit 1 when HTML is not what MARKDOWN makes
//
// It reads the Markdown the policy is written in: "#" and "##" headings, paragraphs, "-" lists, **strong**,
// `code` and [links](address). Anything else is text.

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Serves element text and the quoted link address in Inline alike, which is why the double quote
// is replaced too. A single pass means the ampersands it adds are never escaped again.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The inline marks of one line or paragraph.
std::string Inline(const std::string& text) {
    // Strong text and link labels go back through this function, so marks nest there; code goes
    // straight to Escape and stays literal. A mark with no closing partner falls through every
    // branch and is copied as text.
    std::string out;
    size_t i = 0;
    auto closing = [&](const std::string& mark, size_t from) { return text.find(mark, from); };
    while (i < text.size()) {
        if (text.compare(i, 2, "**") == 0) {
            // For **a** the closing mark is found at 3, so the text is the one character at 2 and
            // i moves on to 5.
            if (size_t end = closing("**", i + 2); end != std::string::npos) {
                out += "<strong>" + Inline(text.substr(i + 2, end - i - 2)) + "</strong>";
                i = end + 2;
                continue;
            }
        }
        if (text[i] == '`') {
            if (size_t end = closing("`", i + 1); end != std::string::npos) {
                out += "<code>" + Escape(text.substr(i + 1, end - i - 1)) + "</code>";
                i = end + 1;
                continue;
            }
        }
        if (text[i] == '[') {
            const size_t label = closing("](", i + 1);
            // A missing label end is passed on as npos, because npos + 2 would wrap round to 1 and
            // search again. For [a](b), label is 2 and end is 5, so the address is the one
            // character at 4.
            const size_t end = label == std::string::npos ? label : closing(")", label + 2);
            if (end != std::string::npos) {
                out += "<a href=\"" + Escape(text.substr(label + 2, end - label - 2)) + "\">" +
                       Inline(text.substr(i + 1, label - i - 1)) + "</a>";
                i = end + 1;
                continue;
            }
        }
        out += Escape(std::string(1, text[i]));
        ++i;
    }
    return out;
}

// Works line by line, holding back the open paragraph or list item until something ends it, since
// either may run over several lines. At most one of the two is non-empty: starting one flushes the
// other.
std::string Page(const std::string& markdown) {
    std::istringstream in(markdown);
    std::string body, title = "Privacy policy", paragraph, line;
    bool inList = false;
    auto flush = [&] {
        if (!paragraph.empty()) body += "<p>" + Inline(paragraph) + "</p>\n";
        paragraph.clear();
    };
    auto closeList = [&] {
        if (inList) body += "</ul>\n";
        inList = false;
    };
    std::string item;
    auto flushItem = [&] {
        if (!item.empty()) body += "<li>" + Inline(item) + "</li>\n";
        item.clear();
    };
    while (std::getline(in, line)) {
        // A blank line ends the item but leaves the list open, so items set apart by blank lines
        // share one list.
        if (line.empty()) {
            flush();
            flushItem();
            continue;
        }
        if (line.starts_with("# ") || line.starts_with("## ")) {
            flush();
            flushItem();
            closeList();
            const bool top = line[1] == ' ';
            const std::string text = line.substr(top ? 2 : 3);
            // The last top heading wins. The title keeps it as typed, while the heading in the
            // body has its inline marks rendered.
            if (top) title = text;
            body += std::string(top ? "<h1>" : "<h2>") + Inline(text) + (top ? "</h1>\n" : "</h2>\n");
            continue;
        }
        if (line.starts_with("- ")) {
            flush();
            flushItem();
            if (!inList) body += "<ul>\n";
            inList = true;
            item = line.substr(2);
            continue;
        }
        // With an item open, an indented line carries it on: "- one" then "  two" gives "one two".
        // Otherwise it is paragraph text.
        if (line.starts_with("  ") && !item.empty()) {
            item += " " + line.substr(line.find_first_not_of(' '));
            continue;
        }
        flushItem();
        closeList();
        // Lines are joined before Inline sees them, so a mark may open on one line and close on
        // the next.
        paragraph += (paragraph.empty() ? "" : " ") + line;
    }
    // Input may end without a blank line, so held text goes out here. The item goes before the
    // list closes, or it would land outside it.
    flush();
    flushItem();
    closeList();
    return "<!DOCTYPE html>\n"
           "<!-- Made by tools/make-privacy-page from docs/privacy.md; edit that file, not this one. -->\n"
           "<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>" +
           Escape(title) +
           "</title>\n"
           "<style>\n"
           "body { font-family: \"DejaVu Sans\", sans-serif; max-width: 40em; margin: 2em auto; padding: 0 1em;\n"
           "       color: #333333; background: #E8E1D5; line-height: 1.5; }\n"
           "h1 { color: #2F80ED; }\n"
           "code { background: #FFFFFF; padding: 0 0.2em; }\n"
           "</style>\n</head>\n<body>\n" +
           body + "</body>\n</html>\n";
}

// Leaves text untouched when the file cannot be opened. Binary mode keeps line endings as stored,
// which the exact comparison in main relies on.
bool Read(const std::string& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    // An incomplete --check is refused here instead of being taken for a source path.
    if ((argc > 3 && !check) || (argc > 1 && argv[1][0] == '-' && !check)) {
        std::cerr << "usage: make-privacy-page [MARKDOWN [HTML]] | --check MARKDOWN HTML\n";
        return 2;
    }
    const std::string source = check ? argv[2] : argc > 1 ? argv[1] : HAUL_PRIVACY_SOURCE;
    const std::string target = check ? argv[3] : argc > 2 ? argv[2] : HAUL_PRIVACY_PAGE;
    std::string markdown;
    if (!Read(source, markdown)) {
        std::cerr << source << ": cannot read\n";
        return 2;
    }
    const std::string page = Page(markdown);
    if (check) {
        std::string current;
        // A target that cannot be read counts as a mismatch and exits 1, while an unreadable
        // source has already exited 2.
        if (Read(target, current) && current == page) return 0;
        std::cerr << target << ": not what make-privacy-page makes of " << source
                  << "; run make-privacy-page to remake it\n";
        return 1;
    }
    std::ofstream out(target, std::ios::binary);
    out << page;
    // Flushing pushes buffered bytes out, so a failed open, write or flush all show up in this one
    // test.
    if (!out.flush()) {
        std::cerr << target << ": cannot write\n";
        return 2;
    }
    return 0;
}
