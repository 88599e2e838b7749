/*
 * Holds the fixed table of transition effect names, a case-insensitive sorted copy of it, and
 * conversions between a name's position in the table and its position in a sorted list. The two
 * position functions match by name, so they need a sorted list built by sortedTransitionEffects
 * from this same table. Both fall back to position 0 when they find no match.
 */
#include "prefs/transition_list.h"

#include <strings.h>

#include <utility>

namespace kestro::prefs {

// Table order gives each effect its stored number, so entries must not be reordered or removed.
const char* const kTransitionEffects[kTransitionEffectCount] = {
    "random transition",
    "HSTRIPES", "HSTRIPES2", "HSTRIPES4", "HSTRIPES8", "HSTRIPES16", "HSTRIPES32", "HSTRIPES64", "VSTRIPES",
    "VSTRIPES2", "VSTRIPES4", "VSTRIPES8", "VSTRIPES16", "VSTRIPES32", "VSTRIPES64", "HBLINDS8", "HBLINDS16",
    "HBLINDS32", "HBLINDS64", "HBLINDS128", "VBLINDS8", "VBLINDS16", "VBLINDS32", "VBLINDS64", "VBLINDS128",
    "VOPENCURTAIN", "VCLOSECURTAIN", "HOPENCURTAIN", "HCLOSECURTAIN", "BARS", "QUARTERS", "REVEALLEFT",
    "REVEALRIGHT", "REVEALTOP", "REVEALBOTTOM", "VLINES2", "HLINES2", "HLINES", "VLINES", "RECTCENTER",
    "RECTNORTH", "RECTNORTHEAST", "RECTEAST", "RECTSOUTHEAST", "RECTSOUTH", "RECTSOUTHWEST", "RECTWEST",
    "RECTNORTHWEST", "SCROLLWEST", "SCROLLEAST", "SCROLLNORTH", "SCROLLSOUTH", "SCROLLNORTHEAST",
    "SCROLLSOUTHEAST", "SCROLLSOUTHWEST", "SCROLLNORTHWEST", "STRETCHLEFT", "STRETCHRIGHT", "STRETCHTOP",
    "STRETCHBOTTOM", "HSTRETCHCENTER", "VSTRETCHCENTER", "ZOOMCENTER", "ZOOMNORTH", "ZOOMNORTHEAST",
    "ZOOMEAST", "ZOOMSOUTHEAST", "ZOOMSOUTH", "ZOOMSOUTHWEST", "ZOOMWEST", "ZOOMNORTHWEST", "HFLOWTOP",
    "HFLOWBOTTOM", "VFLOWLEFT", "VFLOWRIGHT", "HOPENGATE", "HCLOSEGATE", "VOPENGATE", "VCLOSEGATE",
    "PUSHLEFT", "PUSHRIGHT", "PUSHTOP", "PUSHBOTTOM", "PUZZLE", "DIAGONAL", "ROLLTOP", "ROLLLEFT",
    "WALLPAPERTOP", "WALLPAPERLEFT", "RECTBACKCENTER", "RECTBACKNORTH", "RECTBACKNORTHEAST", "RECTBACKEAST",
    "RECTBACKSOUTHEAST", "RECTBACKSOUTH", "RECTBACKSOUTHWEST", "RECTBACKWEST", "RECTBACKNORTHWEST",
    "CLOCKWIPE", "STAR", "HSTRANGEPUSH", "VSTRANGEPUSH", "SLIDELEFT", "SLIDERIGHT", "SLIDETOP", "SLIDEBOTTOM",
    "SPIRAL", "SWISS", "QUADRECT", "HSPLIT", "VSPLIT", "UPNDOWN", "CARDTOP", "CARDBOTTOM", "TYPEWRITER",
    "SUN", "CROSSFADE", "FADE", "BLEND", "ZOOMIN", "ZOOMOUT", "CRUSHLEFT", "CRUSHRIGHT", "CRUSHTOP",
    "CRUSHBOTTOM", "VFLIPCOIN", "VLOWFLIPCOIN", "HFLIPCOIN", "HLOWFLIPCOIN", "TURNDOWNTOP", "TURNDOWNBOTTOM",
    "TURNDOWNLEFT", "TURNDOWNRIGHT", "PIXELZOOM1", "PIXELZOOM2", "WATER1", "WATER2", "WATER3", "WATER4",
    "STRUDEL", "DISSOLVE", "FADETOBLACK",
};

std::vector<std::string> sortedTransitionEffects() {
    // The sort works on copies, so kTransitionEffects keeps its table order.
    std::vector<std::string> sorted(kTransitionEffects, kTransitionEffects + kTransitionEffectCount);
    // Exchange sort: neighbours swap only when the later one is strictly lower,
    // so the order is the one the plug-in's users have always seen.
    for (std::size_t end = sorted.size(); end > 1; --end) {
        // Each pass carries the greatest name left to index end-1, so the next pass can stop one
        // earlier.
        bool swapped = false;
        for (std::size_t i = 1; i < end; ++i) {
            // strcasecmp ignores case: "random transition" sorts among the names starting with R,
            // not first. Equal names never swap, so the sort is stable.
            if (strcasecmp(sorted[i].c_str(), sorted[i - 1].c_str()) < 0) {
                std::swap(sorted[i], sorted[i - 1]);
                swapped = true;
            }
        }
        // A pass without a swap means every neighbour pair is already in order.
        if (!swapped) break;
    }
    return sorted;
}

int32_t sortedPositionOfEffect(const std::vector<std::string>& sorted, int32_t tablePosition) {
    // Out of range means "random transition", which sits at table position 0.
    if (tablePosition < 0 || tablePosition >= kTransitionEffectCount) tablePosition = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // This matches by name text, so it returns the first entry equal to the table's name.
        if (sorted[i] == kTransitionEffects[tablePosition]) return static_cast<int32_t>(i);
    }
    // A name missing from `sorted`, or an empty `sorted`, gives sorted position 0.
    return 0;
}

int32_t tablePositionOfEffect(const std::vector<std::string>& sorted, int32_t sortedPosition) {
    // Out of range gives table position 0, the random transition.
    if (sortedPosition < 0 || static_cast<std::size_t>(sortedPosition) >= sorted.size()) return 0;
    for (int32_t i = 0; i < kTransitionEffectCount; ++i) {
        if (sorted[sortedPosition] == kTransitionEffects[i]) return i;
    }
    // Reached only when the sorted name is not in the table.
    return 0;
}

}  // namespace kestro::prefs
