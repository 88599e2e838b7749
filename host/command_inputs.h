// The kestro command's inputs: patterns expanded after the assigns, standard
// input and pipes read whole into private copies, disk images and archives
// looked through for their scripts, each with the folder its relative media
// names are looked up in.
#ifndef KESTRO_HOST_COMMAND_INPUTS_H
#define KESTRO_HOST_COMMAND_INPUTS_H

#include <string>
#include <vector>

#include "host/amiga_path.h"

namespace kestro {

struct CommandInput {
    std::string shown;   // as the user named it ("<stdin>" for -), for messages
    std::string path;    // what the module is asked to convert
    std::string folder;  // the script's own folder
    std::string outputName;  // the name part of its output: "<name>.lvs" for -d
    std::string error;   // non-empty: the input cannot be used (message why)
    bool unreadable = false;  // error names an image or archive that cannot be read
    // A script inside a disk image or archive: the container as named, the
    // script's name inside, whether it was found by looking through the
    // container, and the container's own volume, mounted while it converts.
    std::string container;
    std::string inside;
    bool foundInside = false;
    Assign volume;
};

// Expands names that are patterns and match nothing as written (sorted; a
// pattern matching nothing stays, with an error), and prepares each input.
// A disk image or archive (.adf, .dms, .lha, .lzh) stands for every Scala
// script inside it; "show.adf:Shows/intro" for one of them.
std::vector<CommandInput> prepareInputs(const std::vector<std::string>& names, const AssignList& assigns);

// What must stop the command before anything is converted: an image or
// archive that cannot be read (printed, kExitFailed), or scripts found in
// one without an output folder to write them into (listed on standard
// output, then a usage error). -1 when the command is to go on.
int checkContainerInputs(const std::vector<CommandInput>& inputs, bool toFolder);

}  // namespace kestro

#endif
