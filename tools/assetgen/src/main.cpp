// assetgen: draws, composes and encodes every asset of Starpop at build time.
//
//   assetgen --out DIR [--preview DIR] [--jobs N] [--only GROUP]
//   assetgen --list            prints every file the tool writes (the manifest), one per line
//   assetgen --list-cmake      prints the manifest as tools/assetgen/AssetOutputs.cmake
//
// Output is byte-for-byte the same on every run: fixed seeds, no time stamps, fixed Ogg serial
// numbers, and groups that never share state (threads only change the order of the progress
// lines, not the bytes).
#include <sched.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Animations.h"
#include "AssetSink.h"
#include "Context.h"

namespace assetgen {

const std::vector<Group>& allGroups() {
    static const std::vector<Group> groups = {
        {"music", generateMusic},
        {"backgrounds", generateBackgrounds},
        {"planets", generatePlanets},
        {"sounds", generateSounds},
        {"effects", generateEffects},
        {"bubbles", generateBubbles},
        {"menus", generateMenus},
        {"panels", generatePanels},
        {"hud", generateHud},
        {"skeletons", generateSkeletons},
        {"fonts", generateFonts},
        {"particles", generateParticles},
        {"animations", generateAnimations},
        {"icons", generateLauncherIcons},
    };
    return groups;
}

}  // namespace assetgen

namespace {

void usage() {
    std::puts(
        "usage: assetgen --out DIR [--preview DIR] [--jobs N] [--only GROUP]\n"
        "       assetgen --list | --list-cmake\n"
        "Writes every Starpop asset into DIR; --preview also writes contact sheets.");
}

// Checks that hold across groups: every animation frame is a frame of some sheet.
bool crossCheck(const assetgen::FrameRegistry& frames) {
    bool ok = true;
    for (const auto& a : assetgen::animationDefs()) {
        for (const auto& f : a.frames) {
            if (!frames.has(f)) {
                std::fprintf(stderr, "assetgen: animation %s uses missing frame %s\n",
                             a.name.c_str(), f.c_str());
                ok = false;
            }
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace assetgen;
    std::string outDir;
    std::string previewDir;
    std::string only;
    bool list = false;
    bool listCmake = false;
    // Default: one thread per CPU this process may run on (taskset / cgroups respected).
    int jobs = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
        jobs = CPU_COUNT(&cpus);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out") {
            outDir = value("--out");
        } else if (a == "--preview") {
            previewDir = value("--preview");
        } else if (a == "--jobs") {
            jobs = std::atoi(value("--jobs").c_str());
        } else if (a == "--only") {
            only = value("--only");
        } else if (a == "--list") {
            list = true;
        } else if (a == "--list-cmake") {
            list = true;
            listCmake = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "assetgen: unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    if (outDir.empty() && !list) {
        usage();
        return 2;
    }
    jobs = std::max(1, std::min(jobs, 16));

    std::vector<Group> groups;
    for (const Group& g : allGroups()) {
        if (only.empty() || only == g.name) {
            groups.push_back(g);
        }
    }
    if (groups.empty()) {
        std::fprintf(stderr, "assetgen: no group named %s\n", only.c_str());
        return 2;
    }

    AssetSink out;
    AssetSink preview;
    FrameRegistry frames;
    const bool wantPreview = !previewDir.empty();
    const auto start = std::chrono::steady_clock::now();
    std::atomic<std::size_t> next{0};
    std::mutex printMutex;
    auto worker = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= groups.size()) {
                return;
            }
            AssetSink groupOut;
            Context ctx(groupOut, wantPreview ? &preview : nullptr, frames);
            const auto t0 = std::chrono::steady_clock::now();
            groups[i].run(ctx);
            const double secs =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            for (const std::string& p : groupOut.paths()) {
                out.add(p, *groupOut.find(p));
            }
            if (!list) {
                std::lock_guard<std::mutex> lock(printMutex);
                std::printf("assetgen: %-12s %3zu files %8.1f KiB %6.2f s\n", groups[i].name,
                            groupOut.paths().size(), groupOut.totalBytes() / 1024.0, secs);
                std::fflush(stdout);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < jobs; ++t) {
        threads.emplace_back(worker);
    }
    for (auto& t : threads) {
        t.join();
    }

    if (only.empty() && !crossCheck(frames)) {
        return 1;
    }
    if (list) {
        if (listCmake) {
            std::puts(
                "# Every file assetgen writes, relative to the asset folder: the declared outputs "
                "of");
            std::puts(
                "# the `assets` rule. Regenerate with `assetgen --list-cmake > "
                "AssetOutputs.cmake`;");
            std::puts("# tests/assets checks that it matches the tool.");
            std::puts("set(STARPOP_ASSETGEN_OUTPUTS");
        }
        for (const std::string& p : out.paths()) {
            std::printf(listCmake ? "  %s\n" : "%s\n", p.c_str());
        }
        if (listCmake) {
            std::puts(")");
        }
        return 0;
    }
    if (!out.writeAll(outDir)) {
        return 1;
    }
    if (wantPreview && only.empty()) {
        writeMockups(out, frames, preview);
    }
    if (wantPreview && !preview.writeAll(previewDir)) {
        return 1;
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: wrote %zu files, %.1f MiB, in %.2f s (%d threads)\n", out.paths().size(),
                out.totalBytes() / (1024.0 * 1024.0), secs, jobs);
    return 0;
}
