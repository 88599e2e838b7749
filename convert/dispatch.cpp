#include "convert/dispatch.h"

#include <cstdint>
#include <cstring>

#include "commands/attributes.h"
#include "commands/background.h"
#include "commands/buttons.h"
#include "commands/flow.h"
#include "commands/objects.h"
#include "commands/pauses.h"
#include "commands/sound_anim.h"
#include "commands/text.h"
#include "convert/skeleton.h"
#include "convert/token_reader.h"
#include "convert/warnings.h"
#include "plugin/block_reads.h"
#include "transitions/wipes.h"

namespace kestro {

constexpr CommandEntry kCommandTable[] = {
    {"ANIM", Gate::Definition, translateAnim},
    {"ATTRIBUTES", Gate::Definition, translateAttributes},
    {"BLANK", Gate::Definition, translateBlank},
    {"BOX", Gate::Both, translateBox},
    {"BRUSH", Gate::Both, translateBrush},
    {"BUTTON", Gate::Both, translateButton},
    {"COLOR", Gate::Definition, translateColor},
    {"ELLIPSE", Gate::Both, translateEllipse},
    {"END", Gate::Both, translateEnd},
    {"EVENT", Gate::Both, translateEvent},
    {"EXECUTE", Gate::Flow, translateExecute},
    {"FKEYS", Gate::Both, translateFunctionKeys},
    {"FONT", Gate::Definition, translateFont},
    {"GOTO", Gate::Flow, translateGoto},
    {"IF", Gate::Flow, translateIf},
    {"LINE", Gate::Both, translateLine},
    {"MARGINS", Gate::Both, translateMargins},
    {"MARK", Gate::Both, translateMark},
    {"MARKSOUND", Gate::Both, translateMarkSound},
    {"NUMKEYS", Gate::Both, translateNumberKeys},
    {"PALETTE", Gate::Definition, translatePalette},
    {"PAUSE", Gate::Both, translatePause},
    {"PICTURE", Gate::Definition, translatePicture},
    {"RESOLUTION", Gate::Both, translateResolution},
    {"RETURN", Gate::Flow, translateReturn},
    {"SCRIPT", Gate::Flow, translateScript},
    {"SELECT", Gate::Both, translateSelect},
    {"SELECTSOUND", Gate::Both, translateSelectSound},
    {"SET", Gate::Definition, translateSet},
    {"SOUND", Gate::Definition, translateSound},
    {"STYLE", Gate::Definition, translateStyle},
    {"TABS", Gate::Both, translateTabs},
    {"TEXT", Gate::Both, translateText},
    {"TEXTOUT", Gate::Flow, translateTextOut},
    {"TEXTWIPE", Gate::Both, translateTextWipe},
    {"WIPE", Gate::Definition, translateWipe},
    // Real presentations end with EXIT; without it the show would run on
    // into the next page.
    {"EXIT", Gate::Flow, translateExit},
    {nullptr, Gate::Both, nullptr},
};

// ----------------------------------------------------------------------------
// Look-up

constexpr int kCommandCount = static_cast<int>(sizeof kCommandTable / sizeof kCommandTable[0]) - 1;

constexpr int keywordLength(const char* keyword) {
    int length = 0;
    while (keyword[length]) ++length;
    return length;
}

constexpr int longestKeyword() {
    int longest = 0;
    for (int i = 0; i < kCommandCount; ++i) {
        int length = keywordLength(kCommandTable[i].keyword);
        if (length > longest) longest = length;
    }
    return longest;
}

constexpr int kLongestKeyword = longestKeyword();

// The keywords by length and first letter: head holds the first entry of
// each pair, next the following entry of the same pair (-1: none). A word is
// compared with one or two keywords, not with the whole table.
struct CommandIndex {
    int8_t head[kLongestKeyword + 1][26];
    int8_t next[kCommandCount];
};

constexpr CommandIndex buildCommandIndex() {
    CommandIndex index{};
    for (auto& row : index.head) {
        for (int8_t& entry : row) entry = -1;
    }
    for (int i = kCommandCount - 1; i >= 0; --i) {
        const char* keyword = kCommandTable[i].keyword;
        int8_t& head = index.head[keywordLength(keyword)][keyword[0] - 'A'];
        index.next[i] = head;
        head = static_cast<int8_t>(i);
    }
    return index;
}

constexpr CommandIndex kCommandIndex = buildCommandIndex();

#ifdef KESTRO_BLOCK_READS
// Each keyword, NUL-padded to a block, in a slot chosen by its length and its
// first two letters: no two keywords share a slot (checked below), so
// one compare of the word's block with the block in its slot decides.
constexpr int kCommandSlots = 128;

constexpr unsigned commandSlot(unsigned length, unsigned char first, unsigned char second) {
    return (length + first * 6u + second * 15u) % kCommandSlots;
}

struct CommandBlocks {
    alignas(16) char keyword[kCommandSlots][kBlock];
    int8_t entry[kCommandSlots];  // -1: no keyword
};

constexpr CommandBlocks buildCommandBlocks() {
    CommandBlocks blocks{};
    for (int8_t& entry : blocks.entry) entry = -1;
    for (int i = 0; i < kCommandCount; ++i) {
        const char* keyword = kCommandTable[i].keyword;
        int length = keywordLength(keyword);
        unsigned slot = commandSlot(static_cast<unsigned>(length), static_cast<unsigned char>(keyword[0]),
                                    static_cast<unsigned char>(keyword[1]));
        if (blocks.entry[slot] >= 0) return CommandBlocks{};  // a clash: no keyword found, caught below
        blocks.entry[slot] = static_cast<int8_t>(i);
        for (int at = 0; at < length; ++at) blocks.keyword[slot][at] = keyword[at];
    }
    return blocks;
}

constexpr CommandBlocks kCommandBlocks = buildCommandBlocks();

constexpr bool everyKeywordHasItsSlot() {
    int slots = 0;
    for (int8_t entry : kCommandBlocks.entry) slots += entry >= 0;
    return slots == kCommandCount && kLongestKeyword < static_cast<int>(kBlock);
}
static_assert(everyKeywordHasItsSlot(), "two command keywords share a slot: change commandSlot");

// The word compared with the one keyword of its slot, terminator included;
// nullptr with *decided false when the word does not fit a block.
static const CommandEntry* findCommandInBlocks(const char* word, bool* decided) {
    *decided = false;
    if (!blockFitsPage(word)) return nullptr;
    __m128i letters = _mm_loadu_si128(reinterpret_cast<const __m128i*>(word));
    auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(letters, _mm_setzero_si128())));
    if (!ends) return nullptr;
    *decided = true;
    auto length = static_cast<unsigned>(__builtin_ctz(ends));
    if (length == 0) return nullptr;
    unsigned slot = commandSlot(length, static_cast<unsigned char>(word[0]), static_cast<unsigned char>(word[1]));
    int entry = kCommandBlocks.entry[slot];
    if (entry < 0) return nullptr;
    __m128i keyword = _mm_load_si128(reinterpret_cast<const __m128i*>(kCommandBlocks.keyword[slot]));
    auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(letters, keyword)));
    unsigned wanted = (2u << length) - 1;
    return (same & wanted) == wanted ? &kCommandTable[entry] : nullptr;
}
#endif

const CommandEntry* findCommand(const char* word) {
#ifdef KESTRO_BLOCK_READS
    bool decided = false;
    const CommandEntry* found = findCommandInBlocks(word, &decided);
    if (decided) return found;
#endif
    int length = 0;
    while (word[length]) {
        if (++length > kLongestKeyword) return nullptr;
    }
    unsigned letter = static_cast<unsigned char>(word[0]) - unsigned{'A'};
    if (letter >= 26) return nullptr;
    for (int i = kCommandIndex.head[length][letter]; i >= 0; i = kCommandIndex.next[i]) {
        const char* keyword = kCommandTable[i].keyword;
        int at = 1;
        while (at < length && keyword[at] == word[at]) ++at;
        if (at == length) return &kCommandTable[i];
    }
    return nullptr;
}

const CommandEntry* readCommand(TokenReader& reader, char* word) {
#ifdef KESTRO_BLOCK_READS
    // The word as read is already the block its slot is compared with: no
    // second look at it.
    __m128i block;
    unsigned length = 0;
    if (commandWordInBlock(reader.cursor, &block, &length)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(word), block);
        reader.cursor = afterBlanks(reader.cursor + length);
        if (length == 0) return nullptr;
        unsigned slot = commandSlot(length, static_cast<unsigned char>(word[0]), static_cast<unsigned char>(word[1]));
        int entry = kCommandBlocks.entry[slot];
        if (entry < 0) return nullptr;
        __m128i keyword = _mm_load_si128(reinterpret_cast<const __m128i*>(kCommandBlocks.keyword[slot]));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(block, keyword)) == 0xFFFF ? &kCommandTable[entry] : nullptr;
    }
#endif
    readCommandWord(reader, word);
    return findCommand(word);
}

static bool gateHolds(Gate gate, int32_t pageOpen) {
    switch (gate) {
        case Gate::Definition: return pageOpen != 0;
        case Gate::Flow: return pageOpen == 0;
        case Gate::Both: return true;
    }
    return false;
}

// A line whose first word is no command is skipped: said once, in the first
// reading of its page (or the one reading of a line outside pages), except
// for comments and the script's V line.
static void warnUnknownCommand(ConversionState& state, const char* word) {
    if ((!state.pageOpen && !state.betweenPages) || word[0] == ';' || word[0] == '\0' || !warningsHeard()) return;
    if (state.reader->lineNumber == 1 && word[0] == 'V' && word[1] >= '0' && word[1] <= '9') return;
    warn(state, kUnknownCommand, word, "%s is not converted (line skipped)", word);
}

int runCommand(ConversionState& state, const CommandEntry* entry, const char* word) {
    if (!entry) {
        warnUnknownCommand(state, word);
        return kOk;
    }
    if (!gateHolds(entry->gate, state.pageOpen)) return kOk;
    bool firstReading = state.pageOpen || state.betweenPages;
    int32_t clamped = state.reader->clampedNumbers;
    int code = entry->handler(state);
    if (firstReading && state.reader->clampedNumbers != clamped) {
        warn(state, kValueCut, entry->keyword, "%s: a number beyond 32 bits is clamped", entry->keyword);
    }
    if (code == kOk && state.pendingError != kOk) code = static_cast<int>(state.pendingError);
    return code;
}

}  // namespace kestro
