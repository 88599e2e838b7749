// The kestro-preview command: its arguments and the run they ask for.
#ifndef KESTRO_PREVIEW_PREVIEW_COMMAND_H
#define KESTRO_PREVIEW_PREVIEW_COMMAND_H

namespace kestro::preview {

// Exit statuses of the command.
constexpr int kPreviewDone = 0;
constexpr int kPreviewFindings = 1;  // also: the script or the sheet could not be read or written
constexpr int kPreviewUsage = 2;

// Runs the command with its arguments; returns the exit status.
int runPreviewCommand(int argc, char** argv);

}  // namespace kestro::preview

#endif
