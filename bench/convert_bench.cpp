// Converts generated scripts of 500 to 4,000 pages through the real module
// and prints pages and megabytes per second: the rates should stay flat as
// the script grows, showing that time grows linearly with the pages.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/generated_script.h"
#include "host/amiga_path.h"
#include "host/host_tables.h"
#include "host/plugin_loader.h"

using kestro::bench::generateScript;

int main(int argc, char** argv) {
    std::string folder = kestro::executableFolder();
    std::string plugin = argc > 1 ? argv[1] : folder + "/../lib/Lumivesta/kestro.lvp";
    kestro::setHostAssigns(kestro::defaultAssigns(folder));
    kestro::LoadedPlugin loaded;
    std::string error;
    if (!kestro::loadPlugin(plugin, loaded, error) ||
        !kestro::initPlugin(loaded, kestro::standardHostInterface(), plugin, error)) {
        std::fprintf(stderr, "kestro_bench: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::path scratch = std::filesystem::temp_directory_path() / "kestro-bench.scala";
    std::printf("%8s %10s %12s %12s %10s\n", "pages", "seconds", "pages/s", "MB out/s", "MB out");
    for (int pages : {500, 1000, 2000, 4000}) {
        std::ofstream(scratch, std::ios::binary) << generateScript(pages);
        double best = 1e9;
        std::size_t outputBytes = 0;
        for (int run = 0; run < 3; ++run) {
            auto start = std::chrono::steady_clock::now();
            char* text = loaded.getScript(scratch.c_str());
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (!text) {
                std::fprintf(stderr, "kestro_bench: conversion failed\n");
                return 1;
            }
            outputBytes = std::strlen(text);
            loaded.freeScript(text);
            if (seconds < best) best = seconds;
        }
        double megabytes = static_cast<double>(outputBytes) / 1e6;
        std::printf("%8d %10.4f %12.0f %12.1f %10.2f\n", pages, best, pages / best, megabytes / best, megabytes);
    }
    std::filesystem::remove(scratch);
    kestro::unloadPlugin(loaded);
    return 0;
}
