/*
 * Keeps note lists short by counting a repeated note on the last one.
 */
#include "preview/page_log.h"

namespace kestro::preview {

void addNote(std::vector<Note>& notes, const std::string& text, int line) {
    if (!notes.empty() && notes.back().text == text) {
        ++notes.back().count;
        return;
    }
    notes.push_back({text, line, 1});
}

}  // namespace kestro::preview
