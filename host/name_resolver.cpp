#include "host/name_resolver.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "host/amiga_names.h"

namespace kestro {

namespace {

// One step of an AmigaDOS path: a name, or up to the parent folder.
struct Step {
    bool parent = false;
    std::string name;
};

// A slash after a name separates; every further slash, and one at the start,
// is the parent folder: "a//b" is a, parent, b; "/a" is parent, a; "a/" is
// a. "." and "..", which this system cannot hold as names, keep their meaning
// here, so that no spelling leads around the volume's bound.
std::vector<Step> stepsOf(std::string_view rest) {
    std::vector<Step> steps;
    steps.reserve(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '/')) + 1);
    std::size_t at = 0;
    while (at < rest.size()) {
        if (rest[at] == '/') {
            steps.push_back({true, {}});
            ++at;
            continue;
        }
        std::size_t end = std::min(rest.find('/', at), rest.size());
        std::string_view name = rest.substr(at, end - at);
        if (name == "..") {
            steps.push_back({true, {}});
        } else if (name != ".") {
            steps.push_back({false, std::string(name)});
        }
        at = end < rest.size() ? end + 1 : end;
    }
    return steps;
}

bool hasParentSteps(const std::vector<Step>& steps) {
    return std::any_of(steps.begin(), steps.end(), [](const Step& step) { return step.parent; });
}

// ----------------------------------------------------------------------------
// Folders of this system

std::string currentFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// Whether an absolute folder is written without "." or "..", doubled or
// trailing slashes already (as the assigns and the script folder are).
static bool isPlainAbsolute(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return false;
    if (folder.size() > 1 && folder.back() == '/') return false;
    // One pass: each component, from the byte after its slash, must not be
    // empty (a doubled slash), "." or "..".
    const char* p = folder.data();
    const char* end = p + folder.size();
    while (p < end) {
        const char* start = ++p;  // past the slash
        while (p < end && *p != '/') ++p;
        std::size_t length = static_cast<std::size_t>(p - start);
        if (length == 0 && p < end) return false;
        if (length == 1 && start[0] == '.') return false;
        if (length == 2 && start[0] == '.' && start[1] == '.') return false;
    }
    return true;
}

// Absolute, without "." or ".." and without a trailing slash.
std::string absoluteFolder(const std::string& folder) {
    if (isPlainAbsolute(folder)) return folder;
    std::filesystem::path path = folder.empty() ? std::string(".") : folder;
    if (path.is_relative()) path = std::filesystem::path(currentFolder()) / path;
    std::string normal = path.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

std::string parentOf(const std::string& folder) {
    std::size_t slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
}

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// ----------------------------------------------------------------------------
// Listings

FolderListing& listingOf(NameResolver& resolver, const std::string& folder) {
    auto kept = resolver.listings.find(folder);
    if (kept != resolver.listings.end()) return kept->second;
    FolderListing& listing = resolver.listings[folder];
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            EntryKind kind = entry->d_type == DT_DIR                                  ? EntryKind::Folder
                             : entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK ? EntryKind::Unknown
                                                                                      : EntryKind::Other;
            listing.entries.push_back({std::move(name), kind});
        }
        closedir(dir);
    }
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    for (std::uint32_t i = 0; i < listing.entries.size(); ++i) {
        for (const std::u32string& reading : readingsOf(listing.entries[i].name)) {
            std::vector<std::uint32_t>& leads = listing.byFoldedName[foldedCase(reading)];
            if (leads.empty() || leads.back() != i) leads.push_back(i);
        }
    }
    return listing;
}

bool entryIsFolder(FolderEntry& entry, const std::string& folder) {
    if (entry.kind == EntryKind::Unknown) {
        entry.kind = isFolder(joined(folder, entry.name)) ? EntryKind::Folder : EntryKind::Other;
    }
    return entry.kind == EntryKind::Folder;
}

bool sameText(const std::vector<std::u32string>& readings, const std::string& name) {
    for (const std::u32string& other : readingsOf(name)) {
        if (std::find(readings.begin(), readings.end(), other) != readings.end()) return true;
    }
    return false;
}

void warnOfTie(NameResolver& resolver, const std::string& written, const std::string& folder,
               const std::string& component, const FolderListing& listing, const std::vector<std::uint32_t>& tied) {
    const std::string& chosen = listing.entries[tied.front()].name;
    if (!resolver.warn || !resolver.warned.insert(joined(folder, chosen)).second) return;
    std::string names;
    for (std::size_t i = 0; i < tied.size(); ++i) {
        if (i > 0) names += i + 1 == tied.size() ? " and " : ", ";
        names += "\"" + listing.entries[tied[i]].name + "\"";
    }
    resolver.warn(written, written + ": \"" + component + "\" matches " + names + " in " + folder + "; using \"" +
                               chosen + "\"");
}

// A plain ASCII name has one reading, folded by ASCII alone: a name that is
// not in the folder is told without building its readings.
bool isMissingAsciiName(const FolderListing& listing, const std::string& component) {
    // Kept from call to call: most names are longer than a short string
    // holds, and each would be a new block.
    static std::u32string folded;
    folded.clear();
    for (unsigned char c : component) {
        if (c >= 0x80) return false;
        folded.push_back(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return listing.byFoldedName.find(folded) == listing.byFoldedName.end();
}

// The name in folder that component stands for, best first: the same bytes,
// then the same text in the other encoding, then the same text in another
// case; among equals the first in byte order, with a warning.
bool findEntry(NameResolver& resolver, const std::string& written, const std::string& folder,
               const std::string& component, bool foldersOnly, std::string* found) {
    // The same bytes always win: while the folder is not listed yet, one look
    // at the disk spares reading it.
    auto listed = resolver.listings.find(folder);
    if (listed == resolver.listings.end()) {
        struct stat info;
        if (stat(joined(folder, component).c_str(), &info) == 0 && (!foldersOnly || S_ISDIR(info.st_mode))) {
            *found = component;
            return true;
        }
    }
    FolderListing& listing = listed != resolver.listings.end() ? listed->second : listingOf(resolver, folder);
    if (isMissingAsciiName(listing, component)) return false;
    std::vector<std::u32string> readings = readingsOf(component);
    std::vector<std::uint32_t> candidates;
    for (const std::u32string& reading : readings) {
        auto leads = listing.byFoldedName.find(foldedCase(reading));
        if (leads != listing.byFoldedName.end()) {
            candidates.insert(candidates.end(), leads->second.begin(), leads->second.end());
        }
    }
    if (readings.size() > 1) {
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    }
    int bestRank = 3;
    std::vector<std::uint32_t> best;
    for (std::uint32_t index : candidates) {
        FolderEntry& entry = listing.entries[index];
        if (foldersOnly && !entryIsFolder(entry, folder)) continue;
        int rank = entry.name == component ? 0 : sameText(readings, entry.name) ? 1 : 2;
        if (rank < bestRank) {
            bestRank = rank;
            best.clear();
        }
        if (rank == bestRank) best.push_back(index);
    }
    if (best.empty()) return false;
    if (best.size() > 1) warnOfTie(resolver, written, folder, component, listing, best);
    *found = listing.entries[best.front()].name;
    return true;
}

// ----------------------------------------------------------------------------
// Walking a name

// From base through steps, never above bound. For writing, the last step is
// the name to make and only the folders before it are looked up.
ResolvedName walk(NameResolver& resolver, const std::string& written, const std::string& base,
                  const std::string& bound, const std::vector<Step>& steps, bool forWriting) {
    ResolvedName result;
    std::string folder = base;
    std::size_t looked = forWriting ? steps.size() - 1 : steps.size();
    bool listed = false;  // the folder reached was seen in a listing
    for (std::size_t i = 0; i < looked; ++i) {
        const Step& step = steps[i];
        if (step.parent) {
            if (folder == bound) {
                result.climbedAbove = bound;
                return result;
            }
            folder = parentOf(folder);
            listed = false;
            continue;
        }
        bool foldersOnly = i + 1 < steps.size();
        std::string entry;
        if (!findEntry(resolver, written, folder, step.name, foldersOnly, &entry)) {
            result.searched.push_back(folder);
            return result;
        }
        folder = joined(folder, entry);
        listed = true;
    }
    if (!listed && !(forWriting ? isFolder(folder) : exists(folder))) {
        result.searched.push_back(folder);
        return result;
    }
    result.found = true;
    result.path = forWriting ? joined(folder, steps.back().name) : folder;
    return result;
}

// The name as written first (one look at the disk), the walk when that
// misses. A parent step is walked, so that it stops at the volume's folder,
// except in a path of this system, whose ".." this system follows.
ResolvedName resolveFrom(NameResolver& resolver, const std::string& written, const std::string& base,
                         const std::string& bound, const std::vector<Step>& steps, bool forWriting) {
    if (forWriting && (steps.empty() || steps.back().parent)) {
        ResolvedName result;
        result.searched.push_back(base);
        return result;
    }
    // A plain name in a folder already listed is answered by the listing:
    // the look at the disk would only repeat it (a script's media are often
    // tried first beside the script, where most are not).
    bool listedName = !forWriting && steps.size() == 1 && !steps[0].parent &&
                      resolver.listings.find(base) != resolver.listings.end();
    if (!listedName && (base == "/" || !hasParentSteps(steps))) {
        // The steps joined onto the base in one text; the folder is all of it
        // but the last step.
        std::string path;
        path.reserve(base.size() + 64);
        path = base;
        std::size_t folderEnd = path.size();
        for (const Step& step : steps) {
            folderEnd = path.size();
            if (path != "/") path += '/';
            path += step.parent ? std::string_view("..") : std::string_view(step.name);
        }
        if (forWriting ? isFolder(path.substr(0, folderEnd)) : exists(path)) {
            ResolvedName result;
            result.found = true;
            result.path = std::move(path);
            return result;
        }
    }
    return walk(resolver, written, base, bound, steps, forWriting);
}

// An absolute name of this system rather than an Amiga name climbing to the
// parent folder: its first folder exists at the root (/home/..., /tmp/...).
bool isSystemPath(const std::string& written) {
    if (written.size() < 2 || written[0] != '/' || written[1] == '/') return false;
    std::size_t end = written.find('/', 1);
    return exists(written.substr(0, end));
}

// A volume name that stands for no folder: the name is used as it is, as a
// file of this system (a colon may be part of a name here).
ResolvedName unassignedVolume(const std::string& written, const std::string& volume, bool forWriting) {
    ResolvedName result;
    std::size_t slash = written.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : written.substr(0, slash);
    if (forWriting ? isFolder(folder) : exists(written)) {
        result.found = true;
        result.path = written;
    } else {
        result.unknownVolume = volume;
    }
    return result;
}

ResolvedName resolve(NameResolver& resolver, const std::string& written, bool forWriting,
                     const std::string& current) {
    // A name ending in a separator is a folder, never a file to write.
    if (written.empty() || (forWriting && (written.back() == '/' || written.back() == ':'))) return {};
    std::size_t colon = written.find(':');
    if (colon != std::string::npos && written.find('/') > colon) {
        std::string volume = written.substr(0, colon);
        const std::string& scriptFolder = resolver.scriptFolder.empty() ? current : resolver.scriptFolder;
        // ":name" is the root of the current volume: the script's, as SYS:.
        std::string folder = colon == 0 ? scriptFolder : volumeFolder(resolver.assigns, volume, scriptFolder);
        if (folder.empty()) return unassignedVolume(written, volume, forWriting);
        std::string base = isPlainAbsolute(folder) ? std::move(folder) : absoluteFolder(folder);
        return resolveFrom(resolver, written, base, base, stepsOf(std::string_view(written).substr(colon + 1)), forWriting);
    }
    if (isSystemPath(written)) return resolveFrom(resolver, written, "/", "/", stepsOf(std::string_view(written).substr(1)), forWriting);

    // The script's folder (absolute already, as a rule) and the current one.
    std::string scriptBase;
    const std::string* bases[2] = {};
    int baseCount = 0;
    if (!forWriting && written != resolver.scriptName && !resolver.scriptFolder.empty()) {
        if (isPlainAbsolute(resolver.scriptFolder)) {
            bases[baseCount++] = &resolver.scriptFolder;
        } else {
            scriptBase = absoluteFolder(resolver.scriptFolder);
            bases[baseCount++] = &scriptBase;
        }
    }
    if (baseCount == 0 || *bases[0] != current) bases[baseCount++] = &current;
    std::vector<Step> steps = stepsOf(written);
    ResolvedName missing;
    for (int i = 0; i < baseCount; ++i) {
        ResolvedName attempt = resolveFrom(resolver, written, *bases[i], "/", steps, forWriting);
        if (attempt.found) return attempt;
        for (std::string& folder : attempt.searched) {
            if (std::find(missing.searched.begin(), missing.searched.end(), folder) == missing.searched.end()) {
                missing.searched.push_back(std::move(folder));
            }
        }
        if (missing.climbedAbove.empty()) missing.climbedAbove = std::move(attempt.climbedAbove);
    }
    return missing;
}

}  // namespace

// ----------------------------------------------------------------------------
// Interface

// The kept results hold while the current folder, the script and the assigns
// stay as they were.
static bool sameAssigns(const AssignList& a, const AssignList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].folder != b[i].folder) return false;
    }
    return true;
}

static const std::string& currentFolderOf(NameResolver& resolver) {
    if (!resolver.fixedCurrentFolder.empty()) return resolver.fixedCurrentFolder;
    resolver.askedCurrentFolder = currentFolder();
    return resolver.askedCurrentFolder;
}

// Whether key is the three texts joined by newlines, without joining them.
static bool isJoinedKey(const std::string& key, const std::string& a, const std::string& b, const std::string& c) {
    if (key.size() != a.size() + b.size() + c.size() + 2) return false;
    return key.compare(0, a.size(), a) == 0 && key[a.size()] == '\n' && key.compare(a.size() + 1, b.size(), b) == 0 &&
           key[a.size() + 1 + b.size()] == '\n' && key.compare(a.size() + b.size() + 2, c.size(), c) == 0;
}

// Returns the current folder.
static const std::string& keepResultsFor(NameResolver& resolver) {
    const std::string& current = currentFolderOf(resolver);
    if (isJoinedKey(resolver.resolvedIn, current, resolver.scriptFolder, resolver.scriptName) &&
        sameAssigns(resolver.assigns, resolver.resolvedAssigns)) {
        return current;
    }
    resolver.resolved.clear();
    resolver.resolvedIn = current + '\n' + resolver.scriptFolder + '\n' + resolver.scriptName;
    resolver.resolvedAssigns = resolver.assigns;
    return current;
}

const ResolvedName& resolveName(NameResolver& resolver, const std::string& written) {
    const std::string& current = keepResultsFor(resolver);
    auto kept = resolver.resolved.find(written);
    if (kept != resolver.resolved.end()) return kept->second;
    return resolver.resolved.emplace(written, resolve(resolver, written, false, current)).first->second;
}

ResolvedName resolveNameForWriting(NameResolver& resolver, const std::string& written) {
    return resolve(resolver, written, true, currentFolderOf(resolver));
}

// Any kept result may pass through the folder.
void forgetFolder(NameResolver& resolver, const std::string& folder) {
    resolver.listings.erase(folder);
    resolver.resolved.clear();
}

void forgetListings(NameResolver& resolver) {
    resolver.listings.clear();
    resolver.warned.clear();
    resolver.resolved.clear();
}

std::string describeMissing(const std::string& written, const ResolvedName& resolved) {
    std::string text = "cannot find " + written;
    if (!resolved.unknownVolume.empty()) return text + " (no folder is assigned to " + resolved.unknownVolume + ":)";
    std::string where;
    for (std::size_t i = 0; i < resolved.searched.size(); ++i) {
        where += (i == 0 ? "looked in " : " and ") + resolved.searched[i];
    }
    if (!resolved.climbedAbove.empty()) {
        where += (where.empty() ? "" : "; ") + std::string("the name leads above ") + resolved.climbedAbove;
    }
    return where.empty() ? text : text + " (" + where + ")";
}

}  // namespace kestro
