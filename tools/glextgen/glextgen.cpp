// glextgen: writes the extension entry-point list (glext/entry_points.inc) and the name mapping
// (glext/entry_point_names.inc) from the slot order in entry_point_order.txt and the prototypes
// of the Khronos registry files gl.xml and wgl.xml.
//
//   glextgen ORDER gl.xml wgl.xml OUT_LIST OUT_NAMES
//
// Prints one error line and exits 1 on anything it cannot read or does not find.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Prototype {
    std::string result;
    std::vector<std::string> parameters;  // "type name", as the registry spells it
    std::vector<std::string> argumentNames;
};

struct OrderLine {
    bool isGroup;
    std::string text;  // a group label or an entry-point name
    bool hasOwnPrototype;
    Prototype prototype;  // for a name the registry lacks, given in the order file
};

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

std::string stripTags(const std::string& text) {
    std::string plain;
    bool inTag = false;
    for (char c : text) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>') {
            inTag = false;
        } else if (!inTag) {
            plain += c;
        }
    }
    return plain;
}

// Collapses runs of white space to one blank and trims both ends.
std::string tidy(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (blank) {
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
            }
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// Splits "<proto>" or "<param>" content around its <name> element: the text before it (the
// type), the name, and anything after it (an array bound).
bool splitAtName(const std::string& element, std::string& type, std::string& name,
                 std::string& after) {
    const size_t open = element.find("<name>");
    const size_t close = element.find("</name>");
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return false;
    }
    type = tidy(stripTags(element.substr(0, open)));
    name = element.substr(open + 6, close - open - 6);
    after = tidy(stripTags(element.substr(close + 7)));
    return !type.empty() && !name.empty();
}

// The content of each <tag ...>...</tag> element inside [begin, end) of text.
std::vector<std::string> elements(const std::string& text, size_t begin, size_t end,
                                  const std::string& tag) {
    std::vector<std::string> found;
    const std::string openTag = "<" + tag;
    const std::string closeTag = "</" + tag + ">";
    size_t at = begin;
    while (true) {
        at = text.find(openTag, at);
        if (at == std::string::npos || at >= end) {
            break;
        }
        const char next = text[at + openTag.size()];
        if (next != '>' && next != ' ') {  // <params> is not <param>
            at += openTag.size();
            continue;
        }
        const size_t contentStart = text.find('>', at);
        const size_t contentEnd = text.find(closeTag, contentStart);
        if (contentStart == std::string::npos || contentEnd == std::string::npos ||
            contentEnd > end) {
            break;
        }
        found.push_back(text.substr(contentStart + 1, contentEnd - contentStart - 1));
        at = contentEnd + closeTag.size();
    }
    return found;
}

// Reads every command of the registry file's <commands> section into prototypes.
bool readRegistry(const std::string& path, std::map<std::string, Prototype>& prototypes) {
    std::string text;
    if (!readFile(path, text)) {
        std::fprintf(stderr, "glextgen: cannot read %s\n", path.c_str());
        return false;
    }
    const size_t begin = text.find("<commands");
    const size_t end = text.find("</commands>");
    if (begin == std::string::npos || end == std::string::npos) {
        std::fprintf(stderr, "glextgen: %s has no <commands> section\n", path.c_str());
        return false;
    }
    for (const std::string& command : elements(text, begin, end, "command")) {
        const std::vector<std::string> protos = elements(command, 0, command.size(), "proto");
        std::string result, name, after;
        if (protos.size() != 1 || !splitAtName(protos[0], result, name, after)) {
            std::fprintf(stderr, "glextgen: %s: a command without a readable <proto>\n",
                         path.c_str());
            return false;
        }
        Prototype prototype;
        prototype.result = result;
        for (const std::string& param : elements(command, 0, command.size(), "param")) {
            std::string type, parameterName, bound;
            if (!splitAtName(param, type, parameterName, bound)) {
                std::fprintf(stderr, "glextgen: %s: %s has an unreadable <param>\n", path.c_str(),
                             name.c_str());
                return false;
            }
            const bool pointer = type.back() == '*';
            prototype.parameters.push_back(type + (pointer ? "" : " ") + parameterName + bound);
            prototype.argumentNames.push_back(parameterName);
        }
        prototypes[name] = prototype;
    }
    return true;
}

// "result (type name, type name)": the prototype written beside a name the registry lacks.
bool parseOwnPrototype(const std::string& text, Prototype& prototype) {
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        return false;
    }
    prototype.result = tidy(text.substr(0, open));
    std::istringstream parameters(text.substr(open + 1, close - open - 1));
    std::string parameter;
    while (std::getline(parameters, parameter, ',')) {
        parameter = tidy(parameter);
        size_t nameStart = parameter.size();
        while (nameStart > 0 &&
               (std::isalnum(static_cast<unsigned char>(parameter[nameStart - 1])) ||
                parameter[nameStart - 1] == '_')) {
            --nameStart;
        }
        if (nameStart == 0 || nameStart == parameter.size()) {
            return false;
        }
        prototype.parameters.push_back(parameter);
        prototype.argumentNames.push_back(parameter.substr(nameStart));
    }
    return !prototype.result.empty();
}

bool readOrder(const std::string& path, std::vector<OrderLine>& order) {
    std::string text;
    if (!readFile(path, text)) {
        std::fprintf(stderr, "glextgen: cannot read %s\n", path.c_str());
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = tidy(line);
        if (line.empty()) {
            continue;
        }
        if (line[0] == '#') {
            continue;
        }
        // "[label]" opens a group; the label is copied into the list as a comment.
        OrderLine entry{line[0] == '[', line, false, {}};
        const size_t colon = line.find(':');
        if (entry.isGroup) {
            entry.text = tidy(line.substr(1, line.size() - 2));
        } else if (colon != std::string::npos) {
            entry.text = tidy(line.substr(0, colon));
            entry.hasOwnPrototype = true;
            if (!parseOwnPrototype(line.substr(colon + 1), entry.prototype)) {
                std::fprintf(stderr, "glextgen: %s: unreadable prototype for %s\n", path.c_str(),
                             entry.text.c_str());
                return false;
            }
        }
        order.push_back(entry);
    }
    return true;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        out += (i ? ", " : "") + parts[i];
    }
    return out;
}

// Writes next to the target and renames, so a failed run leaves the old file whole.
bool writeFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::fprintf(stderr, "glextgen: cannot write %s\n", temporary.c_str());
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "glextgen: cannot replace %s\n", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

const char* const kListHeader =
    "// The extension entry points in slot order, each with its published prototype.\n"
    "// Written by tools/glextgen from tools/glextgen/entry_point_order.txt and the Khronos\n"
    "// registry files gl.xml and wgl.xml; do not edit. A row is\n"
    "//   DAVIRIZE_GLEXT_ENTRY(result, name, (parameters), (argument names))\n"
    "// and the includer defines DAVIRIZE_GLEXT_ENTRY to expand it (glext/slots.h, glext.cpp).\n"
    "// clang-format off\n";

const char* const kNamesHeader =
    "// Maps each extension entry point's published name onto its slot in namespace glext, so the\n"
    "// program calls it by that name. Written by tools/glextgen; do not edit.\n"
    "// clang-format off\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: glextgen ORDER gl.xml wgl.xml OUT_LIST OUT_NAMES\n");
        return 2;
    }
    std::vector<OrderLine> order;
    std::map<std::string, Prototype> prototypes;
    if (!readOrder(argv[1], order) || !readRegistry(argv[2], prototypes) ||
        !readRegistry(argv[3], prototypes)) {
        return 1;
    }
    std::string list = kListHeader;
    std::string names = kNamesHeader;
    std::map<std::string, bool> seen;
    int slot = 0;
    for (const OrderLine& line : order) {
        if (line.isGroup) {
            list += "\n// " + line.text + "\n";
            continue;
        }
        const auto found = prototypes.find(line.text);
        if (found == prototypes.end() && !line.hasOwnPrototype) {
            std::fprintf(stderr, "glextgen: %s is not in the registry files\n", line.text.c_str());
            return 1;
        }
        if (seen[line.text]) {
            std::fprintf(stderr, "glextgen: %s is listed twice\n", line.text.c_str());
            return 1;
        }
        seen[line.text] = true;
        const Prototype& p = line.hasOwnPrototype ? line.prototype : found->second;
        list += "DAVIRIZE_GLEXT_ENTRY(" + p.result + ", " + line.text + ", (" +
                joined(p.parameters) + "), (" + joined(p.argumentNames) + "))\n";
        names += "#define " + line.text + " glext::" + line.text + "\n";
        ++slot;
    }
    if (!writeFile(argv[4], list) || !writeFile(argv[5], names)) {
        return 1;
    }
    std::printf("glextgen: %d entry points\n", slot);
    return 0;
}
