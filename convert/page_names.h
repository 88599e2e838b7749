// Page names in first-met order; a page's label number is its position + 1.
// A hash index keeps lookups fast with thousands of pages.
#ifndef KESTRO_CONVERT_PAGE_NAMES_H
#define KESTRO_CONVERT_PAGE_NAMES_H

#include <cstddef>
#include <cstdint>

namespace kestro {

// One place of the index: the name's position + 1 (0 empty) and its hash,
// so that other names in the chain are passed without reading them.
struct PageSlot {
    int32_t entry;
    uint32_t hash;
};

struct PageNameTable {
    char** names = nullptr;      // copies, kept in the blocks below
    unsigned char* defined = nullptr;  // 1 once a page block of that name was written
    int32_t count = 0;
    int32_t capacity = 0;
    PageSlot* slots = nullptr;   // open-addressing index
    int32_t slotCount = 0;       // a power of two
    // The copies of the names are packed into blocks, each starting with a
    // link to the block before it: one block holds thousands of names.
    char* nameBlocks = nullptr;
    char* blockFree = nullptr;
    std::size_t blockRoom = 0;
    // A jump's page is asked for again by the next line and by its EVENT:
    // the name found last is tried first (position + 1, 0 none).
    mutable int32_t lastFound = 0;
};

// The process-wide table of the running conversion.
PageNameTable& pageNames();

// Position + 1 of the name (compared without regard to case), or 0.
int32_t findPageName(const PageNameTable& table, const char* name);

// Position + 1 of the name, appending a copy when it is new; 0 when memory
// for a new name runs out.
int32_t addPageName(PageNameTable& table, const char* name);

// Marks the page of that number as written. Returns false when it already
// was: a second page of the same name must not repeat its label.
bool markPageDefined(PageNameTable& table, int32_t number);

// Frees every name and the index; the table is empty afterwards.
void clearPageNames(PageNameTable& table);

}  // namespace kestro

#endif
