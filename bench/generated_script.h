// Generated Scala scripts of any number of pages, for the benchmarks.
#ifndef KESTRO_BENCH_GENERATED_SCRIPT_H
#define KESTRO_BENCH_GENERATED_SCRIPT_H

#include <string>

namespace kestro::bench {

// A script of pages of the kind real presentations have: a background, styled
// text with a wipe, a box, a button with a jump to the next page, a variable,
// a condition and a pause.
std::string generateScript(int pages);

// A script of pages that each hold texts plain texts and nothing else, so
// brush numbers climb by texts a page.
std::string generateTextPages(int pages, int texts);

}  // namespace kestro::bench

#endif
