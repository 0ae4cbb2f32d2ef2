// The professional game collection, loaded into memory once. It lives outside the repository:
// the folder is VELD_PRO_GAMES from the environment, else the one the build was configured with
// (the CMake option VELD_PRO_GAMES, by default ../shared/data/pro-games beside the repository).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace veld::bench {

struct LoadedFile {
    std::filesystem::path path;
    std::string bytes;
};

inline std::filesystem::path proGamesFolder() {
    const char* chosen = std::getenv("VELD_PRO_GAMES");
    return chosen && *chosen ? std::filesystem::path(chosen)
                             : std::filesystem::path(VELD_PRO_GAMES_DEFAULT);
}

// pro-games-00.sgf .. pro-games-12.sgf (the whole collection, without the sample).
inline const std::vector<LoadedFile>& proGameFiles() {
    static const std::vector<LoadedFile> files = [] {
        std::vector<LoadedFile> out;
        const std::filesystem::path folder = proGamesFolder();
        for (int i = 0; i <= 99; ++i) {
            const auto path = folder / ("pro-games-" + std::string(i < 10 ? "0" : "") +
                                        std::to_string(i) + ".sgf");
            std::ifstream in(path, std::ios::binary);
            if (!in) break;
            std::ostringstream content;
            content << in.rdbuf();
            out.push_back({path, std::move(content).str()});
        }
        return out;
    }();
    return files;
}

// True when the collection is there; otherwise the benchmark stops with a message that says
// where it was looked for and how to point at it, instead of measuring nothing.
inline bool haveProGames(benchmark::State& state) {
    if (!proGameFiles().empty()) return true;
    state.SkipWithError(("no professional game collection (pro-games-00.sgf, ...) in " +
                         proGamesFolder().string() +
                         "; set VELD_PRO_GAMES to the folder that holds it")
                            .c_str());
    return false;
}

inline std::size_t totalBytes(const std::vector<LoadedFile>& files) {
    std::size_t n = 0;
    for (const auto& f : files) n += f.bytes.size();
    return n;
}

}  // namespace veld::bench
