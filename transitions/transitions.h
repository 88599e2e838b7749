// Turns Scala wipes into Lumivesta transitions.
#ifndef KESTRO_TRANSITIONS_TRANSITIONS_H
#define KESTRO_TRANSITIONS_TRANSITIONS_H

#include <cstdint>
#include <cstring>

#include "convert/conversion_state.h"

namespace kestro {

enum class TransitionTarget { PageBackground, IncomingObject, OutgoingObject };

// Writes the line that performs the transition (an object's line is led by
// its brushcount assignment) and updates lastEffect. brushNumber matters
// only for objects. Never fails: unknown names get the options' default.
void translateTransition(ConversionState& state, TransitionTarget target, int32_t brushNumber,
                         const WipeSettings& settings);

// Fills name and direction (and modifier1 for an object wipe) from the
// version-1 wipe table, for numbers 1 to 70; other numbers change nothing.
void decodeWipeNumber(int32_t number, WipeSettings& settings, bool pageWipe);

// The answers for the last few wipe names asked, by their exact text: a
// script uses a few wipes over and over.
template <typename Answer>
struct KeptNames {
    struct Entry {
        char name[32];
        Answer answer;
    };
    Entry entries[4] = {};
    unsigned next = 0;

    const Answer* find(const char* name) const {
        for (const Entry& entry : entries) {
            if (entry.name[0] == name[0] && name[0] && std::strcmp(entry.name, name) == 0) return &entry.answer;
        }
        return nullptr;
    }
    void keep(const char* name, const Answer& answer) {
        if (std::strlen(name) >= sizeof entries[0].name) return;
        Entry& entry = entries[next++ % 4];
        std::strcpy(entry.name, name);
        entry.answer = answer;
    }
};

}  // namespace kestro

#endif
