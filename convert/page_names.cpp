/*
 * Keeps a conversion's page names, numbering each by its position + 1 in first-met order. Copies
 * of the names are packed into linked memory blocks. An open-addressing index of (entry, hash)
 * slots with linear probing finds a name, hashing it lower-cased so that names differing only in
 * case share a chain. A byte per name records whether its page was already written. addPageName
 * grows the index and the name arrays before storing a copy and placing its slot, and
 * clearPageNames frees everything and resets the table.
 */
#include "convert/page_names.h"

#include <cstring>

#include "plugin/host.h"

namespace kestro {

PageNameTable& pageNames() {
    static PageNameTable table;
    return table;
}

static char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// FNV-1a over the lower-cased name, so names equal without regard to case
// land in the same chain.
static uint32_t hashName(const char* name) {
    uint32_t hash = 2166136261u;
    for (const char* p = name; *p; ++p) {
        hash ^= static_cast<unsigned char>(lowerAscii(*p));
        hash *= 16777619u;
    }
    return hash;
}

int32_t findPageName(const PageNameTable& table, const char* name) {
    // With no index yet, nothing has been added, and slotCount - 1 would not make a usable mask.
    if (table.slotCount == 0) return 0;
    // The cached last hit spares the probe when the same page is asked for twice in a row;
    // lastFound is mutable so this const lookup can update it.
    if (table.lastFound && sameWord(table.names[table.lastFound - 1], name)) return table.lastFound;
    uint32_t mask = static_cast<uint32_t>(table.slotCount - 1);
    uint32_t hash = hashName(name);
    // Probing always ends, because addPageName keeps at most half the slots in use, so an empty
    // slot always exists to stop a miss.
    for (uint32_t slot = hash & mask;; slot = (slot + 1) & mask) {
        int32_t entry = table.slots[slot].entry;
        if (entry == 0) return 0;
        if (table.slots[slot].hash == hash && sameWord(table.names[entry - 1], name)) {
            table.lastFound = entry;
            return entry;
        }
    }
}

static bool growIndex(PageNameTable& table) {
    // Doubling from 64 keeps slotCount a power of two, which the mask relies on: with 128 slots, a
    // hash lands in slot hash & 127.
    int32_t slotCount = table.slotCount ? table.slotCount * 2 : 64;
    auto* slots = static_cast<PageSlot*>(hostAllocate(sizeof(PageSlot) * static_cast<std::size_t>(slotCount)));
    if (!slots) return false;
    std::memset(slots, 0, sizeof(PageSlot) * static_cast<std::size_t>(slotCount));
    uint32_t mask = static_cast<uint32_t>(slotCount - 1);
    for (int32_t i = 0; i < table.slotCount; ++i) {
        const PageSlot& old = table.slots[i];
        if (old.entry == 0) continue;
        // The stored hash lets every slot be placed again without rereading or rehashing its name.
        uint32_t slot = old.hash & mask;
        while (slots[slot].entry != 0) slot = (slot + 1) & mask;
        slots[slot] = old;
    }
    hostRelease(table.slots);
    table.slots = slots;
    table.slotCount = slotCount;
    return true;
}

static bool growNames(PageNameTable& table) {
    int32_t capacity = table.capacity ? table.capacity * 2 : 64;
    auto** names = static_cast<char**>(hostAllocate(sizeof(char*) * static_cast<std::size_t>(capacity)));
    if (!names) return false;
    auto* defined = static_cast<unsigned char*>(hostAllocate(static_cast<std::size_t>(capacity)));
    if (!defined) {
        hostRelease(names);
        return false;
    }
    // Zeroing the whole new array means a name added later starts as not yet written.
    std::memset(defined, 0, static_cast<std::size_t>(capacity));
    if (table.count) {
        std::memcpy(names, table.names, sizeof(char*) * static_cast<std::size_t>(table.count));
        std::memcpy(defined, table.defined, static_cast<std::size_t>(table.count));
    }
    hostRelease(table.names);
    hostRelease(table.defined);
    table.names = names;
    table.defined = defined;
    table.capacity = capacity;
    return true;
}

constexpr std::size_t kNameBlockSize = std::size_t{64} << 10;

static char* storeName(PageNameTable& table, const char* name) {
    std::size_t length = std::strlen(name) + 1;
    if (length > table.blockRoom) {
        // A name that does not fit a standard block gets a block of its own sized to fit, and the
        // rest of the old block stays unused.
        std::size_t size = length + sizeof(char*) > kNameBlockSize ? length + sizeof(char*) : kNameBlockSize;
        auto* block = static_cast<char*>(hostAllocate(size));
        if (!block) return nullptr;
        // The first pointer-sized bytes of each block hold the previous head, forming the list
        // that clearPageNames walks.
        std::memcpy(block, &table.nameBlocks, sizeof(char*));
        table.nameBlocks = block;
        table.blockFree = block + sizeof(char*);
        table.blockRoom = size - sizeof(char*);
    }
    char* copy = table.blockFree;
    std::memcpy(copy, name, length);
    table.blockFree += length;
    table.blockRoom -= length;
    return copy;
}

int32_t addPageName(PageNameTable& table, const char* name) {
    int32_t found = findPageName(table, name);
    if (found) return found;
    // Keep the index at most half full so probing stays short.
    if ((table.count + 1) * 2 > table.slotCount && !growIndex(table)) return 0;
    if (table.count == table.capacity && !growNames(table)) return 0;
    char* copy = storeName(table, name);
    if (!copy) return 0;
    table.names[table.count++] = copy;
    uint32_t mask = static_cast<uint32_t>(table.slotCount - 1);
    uint32_t hash = hashName(copy);
    uint32_t slot = hash & mask;
    while (table.slots[slot].entry != 0) slot = (slot + 1) & mask;
    // count was already incremented, so the slot stores the new name's position + 1.
    table.slots[slot] = {table.count, hash};
    return table.count;
}

bool markPageDefined(PageNameTable& table, int32_t number) {
    // An out-of-range number, such as the 0 returned by a failed add, counts as a first
    // definition.
    if (number < 1 || number > table.count) return true;
    bool first = table.defined[number - 1] == 0;
    table.defined[number - 1] = 1;
    return first;
}

void clearPageNames(PageNameTable& table) {
    while (char* block = table.nameBlocks) {
        std::memcpy(&table.nameBlocks, block, sizeof(char*));
        hostRelease(block);
    }
    hostRelease(table.names);
    hostRelease(table.defined);
    hostRelease(table.slots);
    table = PageNameTable{};
}

}  // namespace kestro
