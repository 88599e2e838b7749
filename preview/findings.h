// What a run of a converted script finds wrong, each with the script's line
// and where it happened (the runtime routine or the page).
#ifndef KESTRO_PREVIEW_FINDINGS_H
#define KESTRO_PREVIEW_FINDINGS_H

#include <string>
#include <unordered_map>
#include <vector>

namespace kestro::preview {

enum class FindingKind : unsigned char {
    Syntax,              // a line the previewer cannot parse
    DuplicateLabel,      // a label defined twice
    MissingLabel,        // a jump to a label that does not exist
    ReadBeforeSet,       // a variable or element read before it was set
    IndexOutside,        // an index outside the declared size of an array
    ReturnWithoutGosub,  // Return with no Gosub to return to
    NotMade,             // a brush, picture or other object used before it was made
    OutsideBrush,        // drawing that reaches outside the selected brush
    StringForNumber,     // a string where a number is expected
    StepLimit,           // a page that runs on without end
    UnknownCommand,      // a command the previewer does not know
    UnknownConstant,     // a #constant the previewer does not know
    Failure,             // a command that fails (a file that cannot be loaded, a bad size, Error())
};

struct Finding {
    FindingKind kind;
    int line;
    std::string subject;  // what it is about: a variable, a label, a brush number, a command
    std::string context;  // the routine or page it happened in
    std::string message;  // the whole sentence
    int count = 1;        // how often it happened
};

// Findings in the order first met; one entry per kind, line and subject,
// and one per variable read before it is set.
struct FindingLog {
    std::vector<Finding> list;
    std::unordered_map<std::string, std::size_t> index;
};

// Adds a finding, or counts it again when it is already there. Returns true
// when it is new.
bool addFinding(FindingLog& log, FindingKind kind, int line, const std::string& subject, const std::string& context,
                const std::string& message);

// A short stable name of the kind: "unset", "index", "label" ...
const char* findingKindName(FindingKind kind);

// "script.lvs:42: message (in DRAWTEXT)" and the repeat count when above 1.
std::string describeFinding(const Finding& finding, const std::string& scriptName);

// "unset isshadow in DRAWTEXT": kind, subject and context, without the line,
// which moves whenever the script around it changes.
std::string findingSignature(const Finding& finding);

}  // namespace kestro::preview

#endif
