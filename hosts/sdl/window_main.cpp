// `hog-window`: the window host. `hog` runs it for `hog play`, and for
// `hog sim` scripts whose screenshots need this host's renderer.
#include <iostream>
#include <string>
#include <vector>

#include "hosts/headless/sim.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sim_shots.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string command = args.empty() ? "" : args[0];
    const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    if (command == "play") return hog::runPlay(rest, std::cerr);
    if (command == "sim") {
        hog::installSdlShotHook();
        return hog::runSim(rest, std::cout, std::cerr);
    }
    std::cerr << "hog-window: the window host behind `hog play`; run that instead (hog --help)\n";
    return 2;
}
