/*
 * Records findings without duplicates and formats them as text. addFinding builds a key from the
 * kind, the line and the subject, and keeps it in index with the finding's position in list. A
 * repeat therefore only raises the count of the first entry. describeFinding gives the text that
 * carries the line, and findingSignature a form without the line for comparing runs.
 */
#include "preview/findings.h"

namespace kestro::preview {

bool addFinding(FindingLog& log, FindingKind kind, int line, const std::string& subject, const std::string& context,
                const std::string& message) {
    // A variable that is never set would be reported at every line that reads
    // it; once, at the first, is enough.
    std::string where = kind == FindingKind::ReadBeforeSet ? std::string() : std::to_string(line);
    std::string key = std::to_string(static_cast<int>(kind)) + ':' + where + ':' + subject;
    // emplace leaves an existing key alone. The list's size before push_back is the position the
    // new finding is about to take.
    auto [found, added] = log.index.emplace(key, log.list.size());
    if (!added) {
        ++log.list[found->second].count;
        return false;
    }
    log.list.push_back({kind, line, subject, context, message});
    return true;
}

const char* findingKindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::Syntax:
            return "syntax";
        case FindingKind::DuplicateLabel:
            return "duplicate-label";
        case FindingKind::MissingLabel:
            return "label";
        case FindingKind::ReadBeforeSet:
            return "unset";
        case FindingKind::IndexOutside:
            return "index";
        case FindingKind::ReturnWithoutGosub:
            return "return";
        case FindingKind::NotMade:
            return "not-made";
        case FindingKind::OutsideBrush:
            return "outside-brush";
        case FindingKind::StringForNumber:
            return "string";
        case FindingKind::StepLimit:
            return "steps";
        case FindingKind::UnknownCommand:
            return "unknown-command";
        case FindingKind::UnknownConstant:
            return "unknown-constant";
        case FindingKind::Failure:
            return "failure";
    }
    return "?";
}

std::string describeFinding(const Finding& finding, const std::string& scriptName) {
    std::string text = scriptName + ":" + std::to_string(finding.line) + ": " + finding.message;
    if (!finding.context.empty()) text += " (in " + finding.context + ")";
    // A count of 3 adds " [3 times]"; a single occurrence adds nothing.
    if (finding.count > 1) text += " [" + std::to_string(finding.count) + " times]";
    return text;
}

std::string findingSignature(const Finding& finding) {
    std::string signature = std::string(findingKindName(finding.kind)) + " " + finding.subject;
    if (!finding.context.empty()) signature += " in " + finding.context;
    return signature;
}

}  // namespace kestro::preview
