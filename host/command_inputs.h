// The kestro command's inputs: patterns expanded after the assigns, standard
// input and pipes read whole into private copies, each with the folder its
// relative media names are looked up in.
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
};

// Expands names that are patterns and match nothing as written (sorted; a
// pattern matching nothing stays, with an error), and prepares each input.
std::vector<CommandInput> prepareInputs(const std::vector<std::string>& names, const AssignList& assigns);

}  // namespace kestro

#endif
