#include "tests/support/stand_in_media.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/iff_builder.h"

namespace kestro::test {

std::vector<std::string> corpusScripts() {
    std::vector<std::string> scripts;
    // The corpus folder comes first, then the seeds; a folder that does not exist adds nothing,
    // and each folder's paths are sorted on their own before being appended.
    for (const char* folder : {KESTRO_CORPUS_DIR, KESTRO_SOURCE_DIR "/tests/fuzz/seeds/conversion"}) {
        std::vector<std::string> found;
        if (!std::filesystem::is_directory(folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() != ".md") found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        scripts.insert(scripts.end(), found.begin(), found.end());
    }
    return scripts;
}

// The words of a line: quoted strings (without their quotes) or bare words.
static std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at >= line.size()) break;
        std::string word;
        // A quote without a closing quote takes the rest of the line, and at then passes the end,
        // which stops the loop. There is no escape handling, so "a\"b" ends at the second quote.
        // Example: PICTURE "My Pic.iff" 2 gives PICTURE, My Pic.iff and 2.
        if (line[at] == '"') {
            std::size_t end = line.find('"', at + 1);
            if (end == std::string::npos) end = line.size();
            word = line.substr(at + 1, end - at - 1);
            at = end + 1;
        } else {
            std::size_t end = line.find_first_of(" \t", at);
            if (end == std::string::npos) end = line.size();
            word = line.substr(at, end - at);
            at = end;
        }
        words.push_back(word);
    }
    return words;
}

static std::string upper(std::string word) {
    for (char& c : word) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return word;
}

ScriptFacts factsOf(const std::string& text) {
    ScriptFacts facts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Strips the carriage return of CRLF files so it does not end up in the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> words = wordsOf(line);
        if (words.empty()) continue;
        // Only the command word is compared without regard to case; media names keep their
        // spelling.
        std::string command = upper(words[0]);
        // Records an EVENT before the word count check, so a nameless EVENT still adds an empty
        // page name and the page count stays right.
        if (command == "EVENT") facts.pages.push_back(words.size() > 1 ? words[1] : "");
        if (words.size() < 2) continue;
        if (command == "PICTURE") facts.pictures.insert(words[1]);
        if (command == "ANIM") facts.animations.insert(words[1]);
        // The brush's file name is the fourth word of a BRUSH line.
        if (command == "BRUSH" && words.size() > 3) facts.brushes.insert(words[3]);
        if ((command == "MARKSOUND" || command == "SELECTSOUND") && upper(words[1]) == "PLAY" && words.size() > 2) {
            facts.sounds.insert(words[2]);
        }
        if (command == "SOUND") {
            std::string sub = upper(words[1]);
            if (sub == "PLAY" && words.size() > 2) facts.sounds.insert(words[2]);
            // Any other second word is taken as a file name, so SOUND music.mod names music.mod,
            // while SOUND STOP names nothing.
            if (sub != "PLAY" && sub != "STOP" && sub != "WAIT" && sub != "VOLUME") facts.sounds.insert(words[1]);
        }
    }
    return facts;
}

// Where a script's media name lands in the scratch folder; volume names
// become assigns to sub-folders of it.
static std::string placeMedia(const std::string& folder, const std::string& name, AssignList& assigns) {
    // Example: "Work:pics/a.iff" under /tmp/s adds the assign work=/tmp/s/volumes/work and returns
    // /tmp/s/volumes/work/pics/a.iff; the part after the colon keeps its case.
    std::size_t colon = name.find(':');
    if (colon == std::string::npos) return folder + "/" + name;
    // Volume names are compared without regard to case: one folder each.
    std::string volume = name.substr(0, colon);
    for (char& c : volume) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    addAssigns(assigns, volume + "=" + folder + "/volumes/" + volume);
    return folder + "/volumes/" + volume + "/" + name.substr(colon + 1);
}

static void writeMedium(const std::string& path, const std::string& content) {
    std::filesystem::path file(path);
    std::error_code ignored;
    // Folder creation errors are ignored, and a failed write is not reported either.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::pair<std::string, std::string>> standInFiles(const ScriptFacts& facts) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& name : facts.pictures) files.emplace_back(name, ilbmPicture(640, 480));
    for (const std::string& name : facts.brushes) {
        // A name that is both a picture and a brush gets only the 640x480 picture, so no name
        // appears twice.
        if (!facts.pictures.count(name)) files.emplace_back(name, ilbmPicture(64, 32));
    }
    for (const std::string& name : facts.animations) {
        IlbmLayout layout;
        layout.width = 320;
        layout.height = 256;
        layout.colours = rampColours(32);
        layout.body = std::string(64, '\0');
        files.emplace_back(name, animForm(layout));
    }
    for (const std::string& name : facts.sounds) {
        // The test is a case-sensitive substring match anywhere in the name: "song.mod" and
        // "mod.intro" become modules, "SONG.MOD" becomes a sample.
        bool module = name.find(".mod") != std::string::npos || name.find("mod.") != std::string::npos;
        files.emplace_back(name, module ? trackerModule() : soundSample());
    }
    return files;
}

AssignList writeStandInMedia(const std::string& folder, const ScriptFacts& facts) {
    AssignList assigns;
    for (const auto& [name, content] : standInFiles(facts)) writeMedium(placeMedia(folder, name, assigns), content);
    return assigns;
}

std::string scriptTestName(const std::string& path, std::size_t n) {
    std::string name = std::filesystem::path(path).filename().string();
    std::string clean;
    // Example: "intro.scr" as script 3 becomes "intro_scr_3"; the number keeps names unique when
    // file names repeat.
    for (char c : name) clean += isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return clean + "_" + std::to_string(n);
}

bool isScalaScript(const std::string& text) {
    // Only an upper-case V counts.
    return text.size() >= 2 && text[0] == 'V' && isdigit(static_cast<unsigned char>(text[1]));
}

}  // namespace kestro::test
