// The guide as plain text, for the editor's own help window when no viewer
// for AmigaGuide documents can be started.
#ifndef KESTRO_PREFS_GUIDE_TEXT_H
#define KESTRO_PREFS_GUIDE_TEXT_H

#include <string>

namespace kestro::prefs {

// Turns an AmigaGuide document into readable text: the database commands
// ("@database", "@node", "@endnode", ...) go, a line of dashes stands between
// nodes, a link shows its label, style commands such as @{b} vanish, and the
// escapes \@ and \\ become @ and \. Text between commands is kept as it is.
std::string guidePlainText(const std::string& guide);

}  // namespace kestro::prefs

#endif
