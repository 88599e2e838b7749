#include "commands/sound_anim.h"

#include <cstring>

#include "convert/warnings.h"
#include "media/iff_probe.h"
#include "plugin/host.h"

namespace kestro {

// 4-channel tracker modules carry their signature here.
constexpr long kModuleSignatureOffset = 1080;


enum class SoundKind { Sample, Module, Unreadable };

// A module holds "M.K." at the signature offset; a file too short to hold it
// is a sample. A file long enough whose bytes cannot be read is neither.
static SoundKind soundKindOf(HostFile* file) {
    char signature[4] = {};
    if (hostSeek(file, kModuleSignatureOffset, 0) == 0 &&
        hostRead(signature, sizeof signature, file) == sizeof signature) {
        bool module = signature[0] == 'M' && signature[1] == '.' && signature[2] == 'K' && signature[3] == '.';
        return module ? SoundKind::Module : SoundKind::Sample;
    }
    if (hostSeek(file, 0, 2) != 0) return SoundKind::Unreadable;
    long size = hostTell(file);
    return size >= 0 && size < kModuleSignatureOffset + 4 ? SoundKind::Sample : SoundKind::Unreadable;
}

// Options after the file, each a word and a number: delay, volume, loops,
// fadein (number optional), fadeout, period, pan. Any other word ends them.
static void readPlayOptions(ConversionState& state) {
    TokenReader& reader = *state.reader;
    state.soundFadeIn = 0;
    state.soundDelay = 0;
    state.soundVolume = 64;
    state.soundLoops = 1;
    state.soundPeriod = 0;
    for (;;) {
        nextToken(reader);
        const char* word = reader.token;
        int32_t ignored = 0;
        if (sameWord(word, "delay")) {
            readNumber(reader, &state.soundDelay);
        } else if (sameWord(word, "volume")) {
            readNumber(reader, &state.soundVolume);
        } else if (sameWord(word, "loops")) {
            readNumber(reader, &state.soundLoops);
        } else if (sameWord(word, "period")) {
            readNumber(reader, &state.soundPeriod);
        } else if (sameWord(word, "fadein")) {
            state.soundFadeIn = 1;
            readNumber(reader, &ignored);
        } else if (sameWord(word, "fadeout") || sameWord(word, "pan")) {
            // Lumivesta's players have no fade-out or panning to map them to.
            warn(state, kIgnoredOption, word, "SOUND %s is not converted (ignored)", word);
            readNumber(reader, &ignored);
        } else {
            if (word[0] != '\0') warn(state, kIgnoredOption, word, "SOUND %.200s is not converted (ignored)", word);
            return;
        }
    }
}

// The file is the current token. Loads it as a module or a sample and
// leaves the play settings for the page set-up.
static int playSound(ConversionState& state) {
    const char* name = state.reader->token;
    // A name too long to be written whole into the script cannot be loaded.
    if (std::strlen(name) >= static_cast<std::size_t>(kFileNameSize)) return kCannotRead;
    HostFile* file = openMediaFile(*state.options, name);
    SoundKind kind = SoundKind::Unreadable;
    if (file) {
        kind = soundKindOf(file);
        hostClose(file);
    }
    if (kind == SoundKind::Unreadable) {
        if (!keepsGoing()) return kCannotRead;
        // Going on, the sound is taken for a sample: the commonest kind.
        warnMissingMedium(state, kMissingFile, name);
        kind = SoundKind::Sample;
    }
    bool module = kind == SoundKind::Module;

    char escaped[2 * kFileNameSize];
    escapeForString(escaped, name, sizeof escaped);
    emit(state, "f$ = \"%s\"\n", escaped);
    if (module) {
        emit(state, "Gosub(LOADMOD)\n");
        state.soundMode = 2;
    } else {
        emit(state, "id = 1\nGosub(LOADSMP)\n");
        state.soundMode = 1;
    }
    readPlayOptions(state);
    if (state.options->showBusyPointer) emit(state, "ShowPointer\n");
    return kOk;
}

// ----------------------------------------------------------------------------
// Translators

// SOUND PLAY file [options] | SOUND file [options] | SOUND STOP | SOUND WAIT
// | SOUND VOLUME number
int translateSound(ConversionState& state) {
    if (!state.pageOpen) return kOk;
    TokenReader& reader = *state.reader;
    nextToken(reader);
    if (sameWord(reader.token, "PLAY")) {
        if (state.options->showBusyPointer) emit(state, "ShowPointer(TRUE)\n");
        nextToken(reader);
        return playSound(state);
    }
    if (sameWord(reader.token, "STOP")) {
        state.soundMode = 3;
        warnIgnoredRest(state, "SOUND STOP");
        return kOk;
    }
    if (sameWord(reader.token, "VOLUME")) {
        // Accepted and ignored: no translator fades the volume.
        warn(state, kIgnoredOption, "VOLUME", "SOUND VOLUME is not converted (ignored)");
        int32_t ignored = 0;
        readNumber(reader, &ignored);
        nextToken(reader);
        return kOk;
    }
    state.soundMode = 4;
    if (sameWord(reader.token, "WAIT")) return kOk;
    if (state.options->showBusyPointer) emit(state, "ShowPointer(TRUE)\n");
    return playSound(state);
}

// ANIM file speed loops
int translateAnim(ConversionState& state) {
    if (!state.pageOpen) return kOk;
    TokenReader& reader = *state.reader;
    const ConverterOptions& options = *state.options;
    nextToken(reader);
    // A missing speed or loop count keeps the value of the last ANIM.
    int32_t speed = state.animSpeed;
    int32_t loops = state.animLoops;
    readNumber(reader, &speed);
    readNumber(reader, &loops);
    if (loops < 1) loops = 1;

    // Every line and the probe use the same stored name, so a frame is never
    // loaded from one file and played from another.
    if (std::strlen(reader.token) >= sizeof state.animFile) {
        warnValueCut(state, "ANIM", "the file name is cut to 255 characters");
    }
    copyText(state.animFile, reader.token, sizeof state.animFile);
    char file[2 * sizeof state.animFile];
    escapeForString(file, state.animFile, sizeof file);
    emit(state, "frame = %d\nf$ = \"%s\"\nGosub(LOADFRAME)\n", options.playAnims ? 1 : -1, file);
    if (options.playAnims && !options.playAnimsFromDisk) emit(state, "f$ = \"%s\"\nGosub(LOADANM)\n", file);

    // The reader's token still holds the name as written, for the message.
    int32_t width = state.displayWidth;
    int32_t height = state.displayHeight;
    if (!probeIffAnimOnce(*state.animProbes, options, state.animFile, &width, &height, state.palette)) {
        if (!keepsGoing()) return kCannotLoadAnim;
        // Going on, the animation keeps the display size in force.
        warnMissingMedium(state, kMissingAnimation, reader.token);
        width = state.displayWidth;
        height = state.displayHeight;
    }
    warnIgnoredRest(state, "ANIM");
    if (state.displaySizePending) {
        state.displayWidth = width;
        state.displayHeight = height;
        state.displaySizePending = 0;
    }
    state.animSpeed = speed;
    state.animLoops = loops;
    state.backgroundEmitted = 1;
    state.background.kind = kBackgroundAnimation;
    return kOk;
}

}  // namespace kestro
