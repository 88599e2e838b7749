/*
 * Unpacks disk images and LhA archives into private folders and keeps them for the run.
 * mountVolume identifies a container by device and inode, so one image reached under two names is
 * unpacked once, and it records the result in mounts(). The other functions read that list: they
 * swap assigned images for their folders, list scripts inside, turn private paths in messages back
 * into the names the user gave, and report members left out.
 */
#include "host/volume_mounts.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "host/command_line.h"
#include "host/command_messages.h"
#include "host/disk_image.h"
#include "host/lha_archive.h"
#include "host/private_folder.h"

namespace kestro {

namespace {

struct Mount {
    dev_t device = 0;
    ino_t inode = 0;
    MountedVolume volume;
};

// Kept for the run, in the order mounted; never moved, so pointers stay.
std::vector<std::unique_ptr<Mount>>& mounts() {
    static std::vector<std::unique_ptr<Mount>> all;
    return all;
}

const char* unreadableText(ContainerKind kind) {
    switch (kind) {
        case ContainerKind::AdfImage: return "not a readable Amiga disk image";
        case ContainerKind::DmsImage: return "not a readable DMS disk image";
        default: return "not a readable LhA archive";
    }
}

const char* kindName(ContainerKind kind) {
    switch (kind) {
        case ContainerKind::AdfImage: return "Amiga disk images";
        case ContainerKind::DmsImage: return "DMS disk images";
        default: return "LhA archives";
    }
}

UnpackResult unpack(ContainerKind kind, const std::string& path, const std::string& folder) {
    switch (kind) {
        case ContainerKind::AdfImage: return unpackAdfImage(path, folder);
        case ContainerKind::DmsImage: return unpackDmsImage(path, folder);
        default: return unpackLhaArchive(path, folder);
    }
}

std::string baseNameWithoutExtension(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    // dot == 0 keeps a name like ".adf" whole; "disks/Work.adf" gives "Work".
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool beginsLikeAScript(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    char magic[2] = {};
    // A script starts with 'V' and a digit; a file shorter than two bytes is not one.
    bool script = fread(magic, 1, 2, file) == 2 && magic[0] == 'V' && magic[1] >= '0' && magic[1] <= '9';
    fclose(file);
    return script;
}

void collectScripts(const std::string& folder, const std::string& inside, std::vector<std::string>& scripts) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    // Sorted so that scripts come out in the same order whatever readdir returns.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        struct stat info;
        // lstat: a link is neither listed nor followed into a folder, so the walk stays among the
        // unpacked files.
        if (lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // inside is the path relative to the volume root, ending in a slash.
            collectScripts(path, inside + name + "/", scripts);
        } else if (S_ISREG(info.st_mode) && beginsLikeAScript(path)) {
            scripts.push_back(inside + name);
        }
    }
}

}  // namespace

ContainerKind containerKindOf(const std::string& path) {
    // The extension is compared in lower case, so "DISK.ADF" counts.
    std::string extension = lowerCaseExtension(path);
    if (extension == "adf") return ContainerKind::AdfImage;
    if (extension == "dms") return ContainerKind::DmsImage;
    if (extension == "lha" || extension == "lzh") return ContainerKind::LhaArchive;
    return ContainerKind::None;
}

const MountedVolume* mountVolume(const std::string& shown, const std::string& path, std::string& failure) {
    ContainerKind kind = containerKindOf(path);
    struct stat info;
    // An unknown kind or a missing file fails before any folder is made.
    if (kind == ContainerKind::None || stat(path.c_str(), &info) != 0) {
        failure = shown + ": " + unreadableText(kind);
        return nullptr;
    }
    // A file already unpacked is reused, whatever name reached it.
    for (const auto& mount : mounts()) {
        if (mount->device == info.st_dev && mount->inode == info.st_ino) return &mount->volume;
    }
    // The folder stays registered and is removed at exit even when unpacking fails.
    std::string folder = makePrivateFolder("volume");
    if (folder.empty()) {
        failure = shown + ": no private folder can be made under " + temporaryFolder();
        return nullptr;
    }
    UnpackResult result = unpack(kind, path, folder);
    // A missing tool is reported before unreadability, since without it nothing could be read.
    if (!result.missingTool.empty()) {
        failure = shown + ": cannot read " + kindName(kind) + " without " + result.missingTool + "; install the " +
                  result.missingTool + " package";
        return nullptr;
    }
    if (!result.readable) {
        failure = shown + ": " + unreadableText(kind) + (result.detail.empty() ? "" : " (" + result.detail + ")");
        return nullptr;
    }
    auto mount = std::make_unique<Mount>();
    mount->device = info.st_dev;
    mount->inode = info.st_ino;
    mount->volume.shown = shown;
    mount->volume.folder = folder;
    // A disk without a name of its own is named after its file.
    mount->volume.volumeName = result.volumeName.empty() ? baseNameWithoutExtension(path) : result.volumeName;
    mount->volume.leftOut = std::move(result.leftOut);
    mounts().push_back(std::move(mount));
    return &mounts().back()->volume;
}

int mountAssignedVolumes(AssignList& assigns) {
    for (Assign& assign : assigns) {
        struct stat info;
        // Only existing containers that are not folders are mounted; a folder named like "x.adf"
        // stays a folder.
        if (containerKindOf(assign.folder) == ContainerKind::None || stat(assign.folder.c_str(), &info) != 0 ||
            S_ISDIR(info.st_mode)) {
            continue;
        }
        std::string failure;
        const MountedVolume* volume = mountVolume(assign.folder, assign.folder, failure);
        if (!volume) {
            fprintf(stderr, "kestro: %s\n", failure.c_str());
            // The first failure ends the command; the -1 below means carry on.
            return kExitFailed;
        }
        // The assign now names the unpacked folder instead of the image.
        assign.folder = volume->folder;
    }
    return -1;
}

bool volumesMounted() { return !mounts().empty(); }

std::vector<std::string> withImagesUnpacked(const std::vector<std::string>& entries) {
    std::vector<std::string> unpacked;
    for (const std::string& entry : entries) {
        AssignList parsed;
        // One entry may hold several assigns; each comes out as its own NAME=DIR.
        addAssigns(parsed, entry);
        for (const Assign& assign : parsed) {
            std::string folder = assign.folder;
            struct stat info;
            for (const auto& mount : mounts()) {
                // A path whose file is a mounted image is replaced by its unpacked folder;
                // anything else passes unchanged.
                if (stat(assign.folder.c_str(), &info) == 0 && mount->device == info.st_dev && mount->inode == info.st_ino) {
                    folder = mount->volume.folder;
                }
            }
            unpacked.push_back(assign.name + "=" + folder);
        }
    }
    return unpacked;
}

std::vector<std::string> scriptsInside(const MountedVolume& volume) {
    std::vector<std::string> scripts;
    collectScripts(volume.folder, "", scripts);
    return scripts;
}

std::string withPlacesShown(std::string shown) {
    for (const auto& mount : mounts()) {
        const std::string& folder = mount->volume.folder;
        for (std::size_t at = shown.find(folder); at != std::string::npos; at = shown.find(folder, at)) {
            std::size_t end = at + folder.size();
            // The slash after the folder is swallowed with it: with folder F shown as Work.adf,
            // "F/s/intro" becomes "Work.adf:s/intro".
            bool inside = end < shown.size() && shown[end] == '/';
            std::string place = mount->volume.shown + ":";
            shown.replace(at, inside ? folder.size() + 1 : folder.size(), place);
            // The search resumes after the inserted text, so it is never matched again.
            at += place.size();
        }
    }
    return shown;
}

int reportLeftOutMembers() {
    int errors = 0;
    for (const auto& mount : mounts()) {
        if (mount->volume.leftOut.empty()) continue;
        beginScriptMessages(mount->volume.shown);
        for (const LeftOutMember& member : mount->volume.leftOut) {
            // A damaged member is an error and a refused name a warning; only errors are counted.
            reportScriptMessage(member.damaged ? KESTRO_REPORT_ERROR : KESTRO_REPORT_WARNING,
                                member.damaged ? "damaged-member" : "refused-member", 0,
                                member.name + ": " + member.reason + "; left out");
            errors += member.damaged;
        }
        endScriptMessages();
    }
    return errors;
}

}  // namespace kestro
