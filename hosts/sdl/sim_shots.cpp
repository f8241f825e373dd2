/*
 * Gives the sim a shot hook that draws the host's engine through saveShot, using that host's own
 * asset folder.
 */
#include "hosts/sdl/sim_shots.h"

#include "hosts/headless/headless_host.h"
#include "hosts/headless/sim.h"
#include "hosts/sdl/shot.h"

namespace hog {

void installSdlShotHook() {
    setShotHook([](HeadlessHost& host, const std::string& file, std::string& error) {
        return saveShot(host.engine(), host.options().assets, file, error);
    });
}

}  // namespace hog
