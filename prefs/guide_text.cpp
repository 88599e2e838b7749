#include "prefs/guide_text.h"

#include <strings.h>

#include <cstddef>

namespace kestro::prefs {

namespace {

constexpr const char kNodeRule[] =
    "------------------------------------------------------------------------------\n";

// The text an inline command @{...} stands for: a link's label in quotes, or
// nothing for a style command. `command` is what lies between the braces.
std::string inlineCommandText(const std::string& command) {
    if (command.empty() || command[0] != '"') return std::string();
    std::size_t end = command.find('"', 1);
    return command.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

// One line of text with its inline commands and escapes resolved.
void appendTextLine(std::string& out, const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '@' || line[i + 1] == '\\')) {
            out += line[++i];
        } else if (c == '@' && i + 1 < line.size() && line[i + 1] == '{') {
            std::size_t close = line.find('}', i + 2);
            if (close == std::string::npos) close = line.size();
            out += inlineCommandText(line.substr(i + 2, close - i - 2));
            i = close;
        } else {
            out += c;
        }
    }
    out += '\n';
}

}  // namespace

std::string guidePlainText(const std::string& guide) {
    std::string out;
    bool firstNode = true;
    std::size_t start = 0;
    while (start < guide.size()) {
        std::size_t end = guide.find('\n', start);
        if (end == std::string::npos) end = guide.size();
        std::string line = guide.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;

        // A line starting with "@" and a letter is a command of the database.
        bool command = line.size() > 1 && line[0] == '@' && line[1] != '{';
        if (!command) {
            appendTextLine(out, line);
        } else if (strncasecmp(line.c_str(), "@node", 5) == 0) {
            if (!firstNode) out += kNodeRule;
            firstNode = false;
        }
    }
    return out;
}

}  // namespace kestro::prefs
