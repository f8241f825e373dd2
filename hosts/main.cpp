// `hog`: the game's one executable. `hog play` opens the game in a window,
// `hog sim` replays a session on the headless host.
#include <iostream>
#include <string>
#include <vector>

#include "hosts/headless/sim.h"

#ifdef HOG_WINDOW_HOST
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sim_shots.h"
#endif

namespace {

void usage(std::ostream& out) {
    out << "usage: hog play [--size WxH] [--store FILE] [--assets DIR] [--fullscreen]\n"
           "       hog sim [--script FILE] [--until SECONDS] [--size WxH] [--store FILE]\n"
           "               [--assets DIR] [--scene CLASS]\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        usage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
#ifdef HOG_WINDOW_HOST
    hog::installSdlShotHook();
#endif
    if (command == "sim") return hog::runSim(rest, std::cout, std::cerr);
    if (command == "play") {
#ifdef HOG_WINDOW_HOST
        return hog::runPlay(rest, std::cerr);
#else
        std::cerr << "hog play: this build has no window host; try `hog sim --until 12`\n";
        return 1;
#endif
    }
    std::cerr << "hog: unknown command '" << command << "'\n";
    usage(std::cerr);
    return 2;
}
