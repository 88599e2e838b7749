// The transition effects that the two default-transition options choose from.
// The ini file stores a position in the fixed table; the window shows a copy
// sorted by name, so positions are converted when the file is read and written.
#ifndef KESTRO_PREFS_TRANSITION_LIST_H
#define KESTRO_PREFS_TRANSITION_LIST_H

#include <cstdint>
#include <string>
#include <vector>

namespace kestro::prefs {

inline constexpr int kTransitionEffectCount = 142;

// The fixed table: position 0 is "random transition", then the host's effects.
// The plug-in reads the same positions, so this order never changes.
extern const char* const kTransitionEffects[kTransitionEffectCount];

// A copy of the fixed table in ascending case-insensitive order, sorted by
// exchanging neighbours (stable: equal names keep their table order).
std::vector<std::string> sortedTransitionEffects();

// Position in `sorted` of the effect stored at `tablePosition` of the fixed
// table. A position outside the table counts as table position 0 ("random
// transition"); a name not in `sorted` gives 0.
int32_t sortedPositionOfEffect(const std::vector<std::string>& sorted, int32_t tablePosition);

// Position in the fixed table of the effect at `sortedPosition` of `sorted`.
// No entry (a negative position), a position past the end or a name not in
// the table gives 0.
int32_t tablePositionOfEffect(const std::vector<std::string>& sorted, int32_t sortedPosition);

}  // namespace kestro::prefs

#endif
