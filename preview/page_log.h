// What the run of one page leaves for the sheet: its picture when it waits
// for the last time, its transitions, sounds, animations, programs, waits and
// buttons, and how the run left it.
#ifndef KESTRO_PREVIEW_PAGE_LOG_H
#define KESTRO_PREVIEW_PAGE_LOG_H

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

namespace kestro::preview {

// One line of the sheet; equal lines in a row are counted, not repeated.
struct Note {
    std::string text;
    int line = 0;
    int count = 1;
};

// A wait of the page. The waits of one call of a runtime routine (a fade in,
// a flicker) become one entry.
struct WaitNote {
    std::string text;
    int line = 0;
    std::string routine;  // "" for a wait of the page's own code
    uint64_t call = 0;    // the routine call it belongs to
    int count = 1;
    double seconds = 0;  // of the timed waits
};

struct ButtonNote {
    int id = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int line = 0;
    std::string action;   // "goes to page 3 (Menu)", "returns", "ends the show"
    int targetPage = -1;  // page block it goes to
    std::string keys;     // keyboard shortcuts
};

struct PageRecord {
    int block = -1;  // the page block of the program
    std::string name;
    int line = 0;
    std::vector<Note> transitions;
    std::vector<Note> sounds;
    std::vector<Note> animations;
    std::vector<Note> programs;  // programs, scripts and files the page would start or write
    std::vector<WaitNote> waits;
    std::vector<ButtonNote> buttons;
    std::vector<std::pair<int, std::string>> keys;  // CreateKeyDown: event number, key
    std::string leaving;                            // how the run left the page
    int leavingPage = -1;                           // the page block it went to
    QImage picture;                                 // null without rendering
    int width = 0;
    int height = 0;
    std::vector<std::size_t> findings;  // into the run's finding log
    uint64_t steps = 0;
};

// Appends a note, or counts the last one again when it says the same.
void addNote(std::vector<Note>& notes, const std::string& text, int line);

}  // namespace kestro::preview

#endif
