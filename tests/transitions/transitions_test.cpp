/*
 * Checks the text translateTransition writes for each wipe name and direction on the three
 * targets, the effect it records in lastEffect, link's reuse of that effect, the fall-back to the
 * options' default effect and speed, and decodeWipeNumber's filling of settings from version-1
 * wipe numbers. Each test starts with a cleared host, the built-in options and a harness over an
 * empty text, and write returns only what one transition adds.
 */
#include <gtest/gtest.h>

#include "tests/support/test_host.h"
#include "transitions/transitions.h"

namespace kestro::test {
namespace {

using T = TransitionTarget;

// Defaults mean no direction or modifiers, speed code 0 and a speed of -1; each word is cut to
// kWipeWordSize.
WipeSettings wipeOf(const char* name, const char* direction = "", int32_t speedCode = 0, int32_t scalaSpeed = -1,
                    const char* modifier1 = "", const char* modifier2 = "") {
    WipeSettings settings;
    copyText(settings.name, name, kWipeWordSize);
    copyText(settings.direction, direction, kWipeWordSize);
    copyText(settings.modifier1, modifier1, kWipeWordSize);
    copyText(settings.modifier2, modifier2, kWipeWordSize);
    settings.speedCode = speedCode;
    settings.scalaSpeed = scalaSpeed;
    return settings;
}

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host and the module's options are process-wide, so both are reset before each test.
        testHost().reset();
        resetModuleOptions();
    }

    // What one transition writes; objects use brush 7.
    std::string write(T target, const WipeSettings& settings) {
        // The output keeps growing across calls, so its size before the call marks where this
        // transition's text starts.
        std::size_t before = h.output().size();
        translateTransition(h.state, target, 7, settings);
        return h.output().substr(before);
    }

    TranslatorHarness h{""};
};

// ----------------------------------------------------------------------------
// The effect table, every name at least once

std::string page(const char* arguments) {
    // The page form shows picture 1 and then frees brushes; arguments carry their own closing
    // parenthesis, as in page("#FADE,3,$000000)").
    return std::string("DisplayTransitionFX(1,") + arguments + "\nGosub(FREEBRUSHES)\n";
}
std::string in(const char* arguments) {
    // The object forms first set brushcount to 7 and separate their arguments with ", ", where the
    // page form uses ",".
    return std::string("brushcount=7\nDisplayBrushFX(brushcount, brushx[brushcount], brushy[brushcount], ") +
           arguments + "\n";
}
std::string out(const char* arguments) {
    return std::string("brushcount=7\nUndoFX(#BRUSH, brushcount, ") + arguments + "\n";
}

TEST_F(TransitionTest, EveryRowOfTheEffectTable) {
    // One case: the target, its settings and the exact text expected.
    struct Row {
        T target;
        WipeSettings settings;
        std::string expected;
    };
    // Speed codes 0, 1 and 2 give #NORMALSPEED, #SLOWSPEED and #FASTSPEED. An incoming bob scrolls
    // opposite to its direction (north gives #SCROLLSOUTH), an outgoing one the same way.
    // "easeout" in either modifier adds #SMOOTHOUT, while damped keeps #DAMPED. Fade, push, smooth
    // and blend take the speed value instead: fade with -1 writes -1, smooth maps 7, 8, 20 and -1
    // to 1, 2, 5 and 1.
    const Row rows[] = {
        {T::PageBackground, wipeOf("wipe", "east"), page("#REVEALLEFT,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("line", "west", 1), page("#REVEALRIGHT,#SLOWSPEED)")},
        {T::PageBackground, wipeOf("excrawl", "south", 2), page("#REVEALTOP,#FASTSPEED)")},
        {T::PageBackground, wipeOf("wipe", "northwest"), page("#REVEALBOTTOM,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("wipe", ""), page("#REVEALBOTTOM,#NORMALSPEED)")},
        {T::OutgoingObject, wipeOf("wipe", "east", 1), out("#REVEALLEFT, #SLOWSPEED)")},
        {T::IncomingObject, wipeOf("bob", "north"), in("#SCROLLSOUTH, #NORMALSPEED)")},
        {T::IncomingObject, wipeOf("bob", "northeast"), in("#SCROLLSOUTHWEST, #NORMALSPEED)")},
        {T::IncomingObject, wipeOf("bob", "east"), in("#SCROLLWEST, #NORMALSPEED)")},
        {T::IncomingObject, wipeOf("bob", "southeast"), in("#SCROLLNORTHWEST, #NORMALSPEED)")},
        {T::IncomingObject, wipeOf("bob", "south"), in("#SCROLLNORTH, #NORMALSPEED)")},
        {T::IncomingObject, wipeOf("bob", "southwest"), in("#SCROLLNORTHEAST, #NORMALSPEED)")},
        {T::IncomingObject, wipeOf("bob", "west"), in("#SCROLLEAST, #NORMALSPEED)")},
        {T::IncomingObject, wipeOf("bob", "northwest"), in("#SCROLLSOUTHEAST, #NORMALSPEED)")},
        {T::OutgoingObject, wipeOf("bob", "north"), out("#SCROLLNORTH, #NORMALSPEED)")},
        {T::OutgoingObject, wipeOf("bob", "northeast"), out("#SCROLLNORTHEAST, #NORMALSPEED)")},
        {T::OutgoingObject, wipeOf("bob", "east"), out("#SCROLLEAST, #NORMALSPEED)")},
        {T::OutgoingObject, wipeOf("bob", "southeast"), out("#SCROLLSOUTHEAST, #NORMALSPEED)")},
        {T::OutgoingObject, wipeOf("bob", "south"), out("#SCROLLSOUTH, #NORMALSPEED)")},
        {T::OutgoingObject, wipeOf("bob", "southwest"), out("#SCROLLSOUTHWEST, #NORMALSPEED)")},
        {T::OutgoingObject, wipeOf("bob", "west"), out("#SCROLLWEST, #NORMALSPEED)")},
        {T::OutgoingObject, wipeOf("bob", "northwest"), out("#SCROLLNORTHWEST, #NORMALSPEED)")},
        {T::PageBackground, wipeOf("bob", "south"), page("#SCROLLNORTH,#NORMALSPEED)")},
        {T::IncomingObject, wipeOf("bob", "east", 2, -1, "easeout"), in("#SCROLLWEST, #FASTSPEED,#SMOOTHOUT)")},
        {T::OutgoingObject, wipeOf("bob", "", 0, -1, "", "EaseOut"), out("#SCROLLNORTHWEST, #NORMALSPEED,#SMOOTHOUT)")},
        {T::IncomingObject, wipeOf("damped", "east", 0, -1, "easeout"), in("#SCROLLWEST, #NORMALSPEED,#DAMPED)")},
        {T::OutgoingObject, wipeOf("damped", "west"), out("#SCROLLWEST, #NORMALSPEED,#DAMPED)")},
        {T::IncomingObject, wipeOf("sinus", "north", 1), in("#SCROLLSOUTH, #SLOWSPEED,#SINE)")},
        {T::OutgoingObject, wipeOf("crescent", "south"), out("#SCROLLSOUTH, #NORMALSPEED,#LOWERCURVE)")},
        {T::PageBackground, wipeOf("crescent", "northeast"), page("#SCROLLSOUTHWEST,#NORMALSPEED,#LOWERCURVE)")},
        {T::PageBackground, wipeOf("superimpose"), page("#CROSSFADE,#NORMALSPEED)")},
        {T::OutgoingObject, wipeOf("fadecutfade"), out("#CROSSFADE, #NORMALSPEED)")},
        {T::PageBackground, wipeOf("center"), page("#RECTCENTER,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("sun", "", 2), page("#RECTCENTER,#FASTSPEED)")},
        {T::PageBackground, wipeOf("fade", "", 2, 12), page("#FADE,12,$000000)")},
        {T::PageBackground, wipeOf("fade"), page("#FADE,-1,$000000)")},
        {T::IncomingObject, wipeOf("fade", "", 0, 5), in("#FADE, 5,$000000)")},
        {T::PageBackground, wipeOf("curtain"), page("#VOPENCURTAIN,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("xword"), page("#PUZZLE,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("hugedots"), page("#PUZZLE,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("dissolve"), page("#DISSOLVE,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("ants"), page("#DISSOLVE,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("newscrollin", "east"), page("#SCROLLLEFT,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("newscrollin", "west"), page("#SCROLLRIGHT,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("newscrollin", "south"), page("#SCROLLTOP,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("newscrollin", "north"), page("#SCROLLBOTTOM,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("push", "east", 0, 15), page("#PUSHLEFT,15)")},
        {T::PageBackground, wipeOf("newscrollout", "west", 0, 3), page("#PUSHRIGHT,3)")},
        {T::PageBackground, wipeOf("push", "south"), page("#PUSHTOP,-1)")},
        {T::PageBackground, wipeOf("push", "north", 0, 4), page("#PUSHBOTTOM,4)")},
        {T::PageBackground, wipeOf("smooth", "north", 0, 7), page("#PUSHBOTTOM,1)")},
        {T::PageBackground, wipeOf("smooth", "east", 0, 8), page("#PUSHLEFT,2)")},
        {T::PageBackground, wipeOf("smooth", "west", 0, 20), page("#PUSHRIGHT,5)")},
        {T::PageBackground, wipeOf("smooth", "south"), page("#PUSHTOP,1)")},
        {T::PageBackground, wipeOf("diagonal", "southeast"), page("#DIAGONAL,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("sweep"), page("#REVEALTOP,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("corner", "northeast"), page("#RECTSOUTHWEST,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("corner", "southeast"), page("#RECTNORTHWEST,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("corner", "southwest"), page("#RECTNORTHEAST,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("corner", "northwest"), page("#RECTSOUTHEAST,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("split"), page("#HSPLIT,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("pers"), page("#HBLINDS16,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("turn"), page("#QUARTERS,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("upsdowns"), page("#UPNDOWN,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("flow", "south"), page("#HFLOWTOP,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("flow", "north"), page("#HFLOWBOTTOM,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("stretch", "north"), page("#STRETCHBOTTOM,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("stretch", "east"), page("#STRETCHLEFT,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("flipover", "west"), page("#STRETCHRIGHT,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("flipover", "south"), page("#STRETCHTOP,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("flipcoin"), page("#VFLIPCOIN,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("lowflipcoin"), page("#VLOWFLIPCOIN,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("blend", "south", 2, 30), page("#HBLINDS32,5)")},
        {T::IncomingObject, wipeOf("smallblend", "south"), in("#HBLINDS8, 1)")},
        {T::OutgoingObject, wipeOf("charmblend"), out("#HBLINDS16, 2)")},
        {T::PageBackground, wipeOf("t2", "north"), page("#HCLOSEGATE,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("t2", "east"), page("#VOPENGATE,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("t2", "west"), page("#VCLOSEGATE,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("t2", "south"), page("#HOPENGATE,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("chest"), page("#HOPENGATE,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("wallpaper"), page("#WALLPAPERTOP,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("rollon"), page("#ROLLTOP,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("strangepush"), page("#VSTRANGEPUSH,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("derreck", "south"), page("#CARDTOP,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("derreck", "north"), page("#CARDBOTTOM,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("cube", "north"), page("#CRUSHBOTTOM,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("cube", "south"), page("#CRUSHTOP,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("slide", "west"), page("#SLIDERIGHT,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("slide", "east"), page("#SLIDELEFT,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("rollodex", "north"), page("#TURNDOWNBOTTOM,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("rollodex", "south"), page("#TURNDOWNTOP,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("spot"), page("#QUADRECT,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("swiss"), page("#SWISS,#NORMALSPEED)")},
        {T::PageBackground, wipeOf("spiral"), page("#SPIRAL,#NORMALSPEED)")},
        // Names and directions are compared without regard to case.
        {T::PageBackground, wipeOf("FADE", "", 0, 3), page("#FADE,3,$000000)")},
        {T::IncomingObject, wipeOf("Bob", "East"), in("#SCROLLWEST, #NORMALSPEED)")},
    };
    // Every row runs on the same harness, so the output grows and write slices off each row's
    // part.
    for (const Row& row : rows) {
        // The trace names the failing row by its name and direction.
        SCOPED_TRACE(std::string(row.settings.name) + " " + row.settings.direction);
        EXPECT_EQ(write(row.target, row.settings), row.expected);
    }
}

TEST_F(TransitionTest, TableTransitionsRememberTheirEffect) {
    // The effect is kept as written in the output, with its leading #.
    write(T::PageBackground, wipeOf("fade", "", 0, 12));
    EXPECT_STREQ(h.state.lastEffect, "#FADE");
    write(T::OutgoingObject, wipeOf("bob", "east"));
    EXPECT_STREQ(h.state.lastEffect, "#SCROLLEAST");
}

// ----------------------------------------------------------------------------
// Special transitions, in each of their three places

TEST_F(TransitionTest, SpecialTransitions) {
    // Crawl on the page and on an incoming object writes the same MoveBrush line, the object form
    // after the brush assignment; speed code 2 gives #FASTSPEED.
    const char* crawlIn = "MoveBrush(brushcount, #RIGHTOUT, brushy[brushcount], #LEFTOUT, brushy[brushcount], #FASTSPEED)\n";
    struct Row {
        T target;
        WipeSettings settings;
        std::string expected;
        const char* marker;
    };
    // A page cut assigns no brush; nuclear and fadetowhite both pass their speed value, -1
    // included, and record "nuclear"; an outgoing ccccut writes a random-effect UndoFX with the
    // row's speed.
    const Row rows[] = {
        {T::PageBackground, wipeOf("cut"), "DisplayBGPic(1)\nGosub(FREEBRUSHES)\n", "cut"},
        {T::IncomingObject, wipeOf("cut"),
         "brushcount=7\nDisplayBrush(brushcount, brushx[brushcount], brushy[brushcount])\nWait(100, #MILLISECONDS)\n",
         "cut"},
        {T::OutgoingObject, wipeOf("CUT"), "brushcount=7\nUndo(#BRUSH, brushcount)\nWait(100, #MILLISECONDS)\n", "cut"},
        {T::PageBackground, wipeOf("crawl", "", 2), crawlIn, "crawl"},
        {T::IncomingObject, wipeOf("crawl", "", 2), std::string("brushcount=7\n") + crawlIn, "crawl"},
        {T::OutgoingObject, wipeOf("crawl", "", 1),
         "brushcount=7\nMoveBrush(brushcount, #LEFTOUT, brushy[brushcount], #RIGHTOUT, brushy[brushcount], "
         "#SLOWSPEED)\n",
         "crawl"},
        {T::PageBackground, wipeOf("nuclear", "", 0, 4), "scalaspeed=4\nGosub(NUCLEAR)\n", "nuclear"},
        {T::IncomingObject, wipeOf("nuclear", "", 0, -1), "brushcount=7\nscalaspeed=-1\nGosub(NUCLEAR)\n", "nuclear"},
        {T::OutgoingObject, wipeOf("nuclear", "", 0, 9), "brushcount=7\nscalaspeed=9\nGosub(NUCLEAR)\n", "nuclear"},
        {T::PageBackground, wipeOf("fadetowhite", "", 0, 2), "scalaspeed=2\nGosub(NUCLEAR)\n", "nuclear"},
        {T::IncomingObject, wipeOf("FadeToWhite", "", 0, 2), "brushcount=7\nscalaspeed=2\nGosub(NUCLEAR)\n", "nuclear"},
        {T::OutgoingObject, wipeOf("fadetowhite", "", 0, 2), "brushcount=7\nscalaspeed=2\nGosub(NUCLEAR)\n", "nuclear"},
        {T::PageBackground, wipeOf("ccccut"), "Gosub(CCCCUTBG)\n", "ccccut"},
        {T::IncomingObject, wipeOf("ccccut"),
         "brushcount=7\nbr=brushcount\nx=brushx[brushcount]\ny=brushy[brushcount]\nGosub(CCCCUTBRUSH)\n", "ccccut"},
        {T::OutgoingObject, wipeOf("ccccut", "", 2), "brushcount=7\nUndoFX(#BRUSH, brushcount, #RANDOMEFFECT, #FASTSPEED)\n",
         "ccccut"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings.name);
        // lastEffect is set to a table effect first, so each row shows its marker replacing it.
        copyText(h.state.lastEffect, "#FADE", kLastEffectSize);
        EXPECT_EQ(write(row.target, row.settings), row.expected);
        EXPECT_STREQ(h.state.lastEffect, row.marker);
    }
}

// ----------------------------------------------------------------------------
// link

TEST_F(TransitionTest, LinkRepeatsTheLastEffectWithTheCurrentSpeed) {
    write(T::PageBackground, wipeOf("fade", "", 2, 12));
    // Link keeps the last effect but takes its own speed code, so the fade's speed 12 and page
    // color are not repeated.
    EXPECT_EQ(write(T::IncomingObject, wipeOf("link", "", 1)), in("#FADE, #SLOWSPEED)"));
    EXPECT_EQ(write(T::PageBackground, wipeOf("link", "", 2)), page("#FADE,#FASTSPEED)"));
    // Link leaves lastEffect as it was.
    EXPECT_STREQ(h.state.lastEffect, "#FADE");
}

TEST_F(TransitionTest, LinkRepeatsSpecialTransitionsForItsOwnTarget) {
    write(T::IncomingObject, wipeOf("cut"));
    // A special transition is repeated in the form for link's own target, not the one it was first
    // written for.
    EXPECT_EQ(write(T::OutgoingObject, wipeOf("link")),
              "brushcount=7\nUndo(#BRUSH, brushcount)\nWait(100, #MILLISECONDS)\n");
    EXPECT_EQ(write(T::PageBackground, wipeOf("link")), "DisplayBGPic(1)\nGosub(FREEBRUSHES)\n");

    write(T::OutgoingObject, wipeOf("crawl", "", 1));
    // The crawl is redone in the incoming direction with link's speed code 0, giving #NORMALSPEED.
    EXPECT_EQ(write(T::IncomingObject, wipeOf("link", "", 0)),
              "brushcount=7\nMoveBrush(brushcount, #RIGHTOUT, brushy[brushcount], #LEFTOUT, brushy[brushcount], "
              "#NORMALSPEED)\n");

    write(T::PageBackground, wipeOf("fadetowhite", "", 0, 3));
    // The speed value comes from link's own settings, 8, not from the earlier 3.
    EXPECT_EQ(write(T::IncomingObject, wipeOf("link", "", 0, 8)), "brushcount=7\nscalaspeed=8\nGosub(NUCLEAR)\n");

    write(T::IncomingObject, wipeOf("ccccut"));
    EXPECT_EQ(write(T::PageBackground, wipeOf("link")), "Gosub(CCCCUTBG)\n");
    // Linking leaves the special marker in place.
    EXPECT_STREQ(h.state.lastEffect, "ccccut");
}

TEST_F(TransitionTest, LinkBeforeAnyTransitionIsTheDefault) {
    // With no effect yet, link takes defaultObjectFx, written one less: 3 becomes 2.
    h.options.defaultObjectFx = 3;
    // Speed code -1 falls back to objectFxSpeed, whose built-in value gives #NORMALSPEED here.
    EXPECT_EQ(write(T::IncomingObject, wipeOf("link", "", -1)), in("2, #NORMALSPEED)"));
    EXPECT_STREQ(h.state.lastEffect, "2");
}

TEST_F(TransitionTest, LinkWithoutSpeedCodeTakesTheOptionSpeed) {
    write(T::PageBackground, wipeOf("swiss"));
    h.options.objectFxSpeed = 2;
    // Option speed 2 gives #FASTSPEED; 9 below, outside 0 to 2, gives #NORMALSPEED.
    EXPECT_EQ(write(T::IncomingObject, wipeOf("link", "", -1)), in("#SWISS, #FASTSPEED)"));
    h.options.objectFxSpeed = 9;
    EXPECT_EQ(write(T::OutgoingObject, wipeOf("link", "", -1)), out("#SWISS, #NORMALSPEED)"));
}

// ----------------------------------------------------------------------------
// Default transitions

TEST_F(TransitionTest, UnknownNamesTakeTheDefaultOfTheOptions) {
    // The options' default effect and speed, the case, and the effect lastEffect must hold
    // afterwards.
    struct Row {
        int32_t defaultFx;
        int32_t optionSpeed;
        T target;
        WipeSettings settings;
        std::string expected;
        const char* lastEffect;
    };
    // Defaults are written one less (5 gives 4, 12 gives 11) and 0 gives #RANDOMEFFECT; 141 on the
    // page gives #FADE with a color, on an object 140. Speed code -1 takes the option speed, other
    // codes their own.
    const Row rows[] = {
        {5, 1, T::PageBackground, wipeOf("checker", "south", 0), page("4,#NORMALSPEED)"), "4"},
        {0, 0, T::PageBackground, wipeOf("pokabal", "", -1), page("#RANDOMEFFECT,#SLOWSPEED)"), "#RANDOMEFFECT"},
        {0, 2, T::PageBackground, wipeOf("", "", -1), page("#RANDOMEFFECT,#FASTSPEED)"), "#RANDOMEFFECT"},
        {0, 2, T::PageBackground, wipeOf("funkis", "", 1), page("#RANDOMEFFECT,#SLOWSPEED)"), "#RANDOMEFFECT"},
        {141, 1, T::PageBackground, wipeOf("brick"), page("#FADE,#NORMALSPEED,$000000)"), "#FADE"},
        {141, 0, T::IncomingObject, wipeOf("diamond", "", -1), in("140, #SLOWSPEED)"), "140"},
        {1, 7, T::OutgoingObject, wipeOf("windmill", "", -1), out("0, #NORMALSPEED)"), "0"},
        {12, 1, T::OutgoingObject, wipeOf("blank", "", 2), out("11, #FASTSPEED)"), "11"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.settings.name);
        // Both targets' options are set alike, so each row tests only its own target's reading.
        h.options.defaultBackgroundFx = h.options.defaultObjectFx = row.defaultFx;
        h.options.backgroundFxSpeed = h.options.objectFxSpeed = row.optionSpeed;
        EXPECT_EQ(write(row.target, row.settings), row.expected);
        // The recorded effect is the text written, so a number is recorded without a #.
        EXPECT_STREQ(h.state.lastEffect, row.lastEffect);
    }
}

TEST_F(TransitionTest, EachTargetReadsItsOwnOptions) {
    // The page reads defaultBackgroundFx and backgroundFxSpeed, objects the object options: 10
    // gives 9 slow, 20 gives 19 fast.
    h.options.defaultBackgroundFx = 10;
    h.options.backgroundFxSpeed = 0;
    h.options.defaultObjectFx = 20;
    h.options.objectFxSpeed = 2;
    EXPECT_EQ(write(T::PageBackground, wipeOf("grid4", "", -1)), page("9,#SLOWSPEED)"));
    EXPECT_EQ(write(T::IncomingObject, wipeOf("grid4", "", -1)), in("19, #FASTSPEED)"));
}

// ----------------------------------------------------------------------------
// Version-1 wipe numbers

TEST_F(TransitionTest, WipeNumbersFillNameDirectionAndModifier) {
    // The wipe number, whether it is a page wipe, and the name, direction and first modifier
    // expected afterwards.
    struct Row {
        int32_t number;
        bool pageWipe;
        const char* name;
        const char* direction;
        const char* modifier1;
    };
    // Numbers 0, 71 and -3 leave the settings untouched; 3 on an object sets the modifier to "0"
    // while a page keeps it; 54 sets damped, 62 to 69 easeout, and 70 keeps the modifier.
    const Row rows[] = {
        {1, false, "cut", "old", "mod"},
        {2, true, "fade", "old", "mod"},
        {3, false, "fade", "bycolor", "0"},
        {3, true, "fade", "bycolor", "mod"},
        {15, false, "diagonal", "southeast", "mod"},
        {33, true, "wipe", "east", "mod"},
        {54, false, "newscrollin", "south", "damped"},
        {62, false, "bob", "north", "easeout"},
        {69, false, "bob", "northwest", "easeout"},
        {70, false, "bob", "northwest", "mod"},
        {0, false, "keep", "old", "mod"},
        {71, false, "keep", "old", "mod"},
        {-3, true, "keep", "old", "mod"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.number);
        // Every field starts with a marker, so untouched fields show; modifier2 must stay "two"
        // for every number.
        WipeSettings settings = wipeOf("keep", "old", 0, -1, "mod", "two");
        decodeWipeNumber(row.number, settings, row.pageWipe);
        EXPECT_STREQ(settings.name, row.name);
        EXPECT_STREQ(settings.direction, row.direction);
        EXPECT_STREQ(settings.modifier1, row.modifier1);
        EXPECT_STREQ(settings.modifier2, "two");
    }
}

}  // namespace
}  // namespace kestro::test
