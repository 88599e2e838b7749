// Structural check of converted scripts: jumps, labels, blocks, strings and
// brackets, the faults that make the host refuse a script before it runs.
#ifndef KESTRO_TESTS_SUPPORT_STRUCTURAL_CHECK_H
#define KESTRO_TESTS_SUPPORT_STRUCTURAL_CHECK_H

#include <string>
#include <string_view>
#include <vector>

namespace kestro::test {

// One fault, at the 1-based line where it shows.
struct StructureProblem {
  int line;
  std::string message;
};

// Checks a host-language script: every Gosub/Goto target is a Label of the
// text, no label is defined twice, If/For/While/Repeat/Function blocks are
// closed by their own word, strings close on their line and brackets match
// on their line. Comments and % preprocessor lines are skipped.
// Returns the problems ordered by line; empty when the script is sound.
std::vector<StructureProblem> checkScriptStructure(std::string_view scriptText);

// "line N: message\n" for each problem; empty when there are none.
std::string describeStructureProblems(const std::vector<StructureProblem>& problems);

}  // namespace kestro::test

#endif
