/*
 * Keeps the built-in #constants in one table sorted by name, with three lookups over it.
 * findConstant finds an entry by its exact name with a binary search, so each new row must go
 * where byte order puts it, or the search can miss it and other rows. constantValue turns a found
 * entry into a script value. constantNameOf goes back from a number to a name within one group, by
 * a linear scan that returns the first match in table order.
 */
#include "preview/constants.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace kestro::preview {

namespace {

// One-letter aliases for the groups, so that each row of the table stays short.
constexpr ConstantGroup P = ConstantGroup::Plain;
constexpr ConstantGroup E = ConstantGroup::Effect;
constexpr ConstantGroup S = ConstantGroup::Speed;
constexpr ConstantGroup M = ConstantGroup::Modifier;

// Sorted by name. Effects, speeds and modifiers get numbers of their own
// range so that the sheet can name them again.
const ConstantEntry kConstants[] = {
    {"#ALPHACHANNEL", kAlphaChannel, nullptr, P},
    {"#ATTRFONTSCALABLE", 5, nullptr, P},
    {"#ATTRHASMASK", 4, nullptr, P},
    {"#ATTRHEIGHT", 2, nullptr, P},
    {"#ATTRTRANSPARENTCOLOR", 3, nullptr, P},
    {"#ATTRWIDTH", 1, nullptr, P},
    {"#BGPIC", 2, nullptr, P},
    {"#BLACK", 0x000000, nullptr, P},
    {"#BOLD", 1, nullptr, P},
    {"#BRUSH", 1, nullptr, P},
    {"#CARDBOTTOM", 1001, nullptr, E},
    {"#CARDTOP", 1002, nullptr, E},
    {"#CENTER", 2, nullptr, P},
    {"#CROSSFADE", 1003, nullptr, E},
    {"#CRUSHBOTTOM", 1004, nullptr, E},
    {"#CRUSHTOP", 1005, nullptr, E},
    {"#DAMPED", 3001, nullptr, M},
    {"#DIAGONAL", 1006, nullptr, E},
    {"#DISPLAY", 3, nullptr, P},
    {"#DISSOLVE", 1007, nullptr, E},
    {"#ERR_OPENFONT", 1001, nullptr, P},
    {"#FADE", 1008, nullptr, E},
    {"#FASTSPEED", 2003, nullptr, S},
    {"#FILLCOLOR", 1, nullptr, P},
    {"#FILLNONE", 0, nullptr, P},
    {"#FONTTYPE_BITMAP", 1, nullptr, P},
    {"#HBLINDS16", 1009, nullptr, E},
    {"#HBLINDS32", 1010, nullptr, E},
    {"#HBLINDS8", 1011, nullptr, E},
    {"#HCLOSEGATE", 1012, nullptr, E},
    {"#HFLOWBOTTOM", 1013, nullptr, E},
    {"#HFLOWTOP", 1014, nullptr, E},
    {"#HOPENGATE", 1015, nullptr, E},
    {"#HSPLIT", 1016, nullptr, E},
    {"#ITALIC", 2, nullptr, P},
    {"#LEFT", 1, nullptr, P},
    {"#LEFTOUT", kLeftOutside, nullptr, P},
    {"#LONG", 1, nullptr, P},
    {"#LOWERCURVE", 3002, nullptr, M},
    {"#MILLISECONDS", 1, nullptr, P},
    {"#MODE_READ", 0, nullptr, P},
    {"#MODE_WRITE", 1, nullptr, P},
    {"#NORMAL", 0, nullptr, P},
    {"#NORMALSPEED", 2002, nullptr, S},
    {"#NOTRANSPARENCY", kNoTransparency, nullptr, P},
    {"#PUSHBOTTOM", 1017, nullptr, E},
    {"#PUSHLEFT", 1018, nullptr, E},
    {"#PUSHRIGHT", 1019, nullptr, E},
    {"#PUSHTOP", 1020, nullptr, E},
    {"#PUZZLE", 1021, nullptr, E},
    {"#QUADRECT", 1022, nullptr, E},
    {"#QUARTERS", 1023, nullptr, E},
    {"#RANDOMEFFECT", 1024, nullptr, E},
    {"#RECTCENTER", 1025, nullptr, E},
    {"#RECTNORTHEAST", 1026, nullptr, E},
    {"#RECTNORTHWEST", 1027, nullptr, E},
    {"#RECTSOUTHEAST", 1028, nullptr, E},
    {"#RECTSOUTHWEST", 1029, nullptr, E},
    {"#REVEALBOTTOM", 1030, nullptr, E},
    {"#REVEALLEFT", 1031, nullptr, E},
    {"#REVEALRIGHT", 1032, nullptr, E},
    {"#REVEALTOP", 1033, nullptr, E},
    {"#RIGHT", 3, nullptr, P},
    {"#RIGHTOUT", kRightOutside, nullptr, P},
    {"#ROLLTOP", 1034, nullptr, E},
    {"#SANS", 0, "#SANS", P},
    {"#SCROLLBOTTOM", 1035, nullptr, E},
    {"#SCROLLEAST", 1036, nullptr, E},
    {"#SCROLLLEFT", 1037, nullptr, E},
    {"#SCROLLNORTH", 1038, nullptr, E},
    {"#SCROLLNORTHEAST", 1039, nullptr, E},
    {"#SCROLLNORTHWEST", 1040, nullptr, E},
    {"#SCROLLRIGHT", 1041, nullptr, E},
    {"#SCROLLSOUTH", 1042, nullptr, E},
    {"#SCROLLSOUTHEAST", 1043, nullptr, E},
    {"#SCROLLSOUTHWEST", 1044, nullptr, E},
    {"#SCROLLTOP", 1045, nullptr, E},
    {"#SCROLLWEST", 1046, nullptr, E},
    {"#SECONDS", 2, nullptr, P},
    {"#SELMODE_COMBO", 2, nullptr, P},
    {"#SELMODE_NORMAL", 0, nullptr, P},
    {"#SINE", 3003, nullptr, M},
    {"#SLIDELEFT", 1047, nullptr, E},
    {"#SLIDERIGHT", 1048, nullptr, E},
    {"#SLOWSPEED", 2001, nullptr, S},
    {"#SMOOTHOUT", 3004, nullptr, M},
    {"#SPIRAL", 1049, nullptr, E},
    {"#STRETCHBOTTOM", 1050, nullptr, E},
    {"#STRETCHLEFT", 1051, nullptr, E},
    {"#STRETCHRIGHT", 1052, nullptr, E},
    {"#STRETCHTOP", 1053, nullptr, E},
    {"#STRING", 2, nullptr, P},
    {"#SWISS", 1054, nullptr, E},
    {"#TURNDOWNBOTTOM", 1055, nullptr, E},
    {"#TURNDOWNTOP", 1056, nullptr, E},
    {"#UNDERLINED", 4, nullptr, P},
    {"#UPNDOWN", 1057, nullptr, E},
    {"#VCLOSEGATE", 1058, nullptr, E},
    {"#VFLIPCOIN", 1059, nullptr, E},
    {"#VLOWFLIPCOIN", 1060, nullptr, E},
    {"#VOPENCURTAIN", 1061, nullptr, E},
    {"#VOPENGATE", 1062, nullptr, E},
    {"#VSTRANGEPUSH", 1063, nullptr, E},
    {"#WALLPAPERTOP", 1064, nullptr, E},
    {"#WHITE", 0xffffff, nullptr, P},
};

}  // namespace

// The name is taken as it stands, with no case folding, so "#bold" finds nothing; the caller must
// pass the upper-case form with its '#'.
const ConstantEntry* findConstant(const std::string& name) {
    // lower_bound compares each entry's C string with the key through std::string's operator<,
    // which is the byte order the table must be sorted in. It gives the first entry that is not
    // less than the name.
    auto found = std::lower_bound(std::begin(kConstants), std::end(kConstants), name,
                                  [](const ConstantEntry& entry, const std::string& key) { return entry.name < key; });
    // The first entry not less than the name need not be that name: "#BOLDER" lands on "#BRUSH".
    // So an unequal hit means no such constant, just as running off the end does.
    if (found == std::end(kConstants) || name != found->name) return nullptr;
    return found;
}

Value constantValue(const ConstantEntry& entry) {
    // A string constant gives its text rather than its number: "#SANS" has number 0 but gives the
    // string "#SANS".
    return entry.text ? stringValue(entry.text) : numberValue(entry.number);
}

// Numbers repeat among plain constants, so the first row in table order wins: value 1 in the Plain
// group gives "ATTRWIDTH", not "BOLD" or "BRUSH". The group filter keeps the groups apart, so 1001
// gives "CARDBOTTOM" as an Effect but "ERR_OPENFONT" as Plain.
std::string constantNameOf(double value, ConstantGroup group) {
    for (const ConstantEntry& entry : kConstants) {
        // The test is exact double equality, so 1001.5 names nothing. Adding one to the C string
        // pointer drops the leading '#'.
        if (entry.group == group && entry.number == value) return entry.name + 1;
    }
    // A number with no entry in the group gives an empty string.
    return {};
}

}  // namespace kestro::preview
