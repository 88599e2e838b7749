// The preview sheet: one PNG picture per page and an index.html that shows
// them in order with the pages' names, transitions, sounds, animations,
// waits and findings, and their buttons as areas linking to the pages they
// go to.
#ifndef KESTRO_PREVIEW_SHEET_H
#define KESTRO_PREVIEW_SHEET_H

#include <string>

#include "preview/page_runner.h"

namespace kestro::preview {

// The file name of the picture of the number-th page shown (from 1).
std::string pictureName(int number);

// Writes the page's picture into folder and drops it from memory; false when
// the file cannot be written.
bool writePagePicture(const std::string& folder, PageRecord& page, int number);

// The text of index.html for the run of scriptName.
std::string sheetText(const PreviewRun& run, const std::string& scriptName);

// Writes folder/index.html; false when it cannot be written.
bool writeSheet(const std::string& folder, const PreviewRun& run, const std::string& scriptName);

}  // namespace kestro::preview

#endif
