// The SDL2 host's entry points for the `hog` executable.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace hog {

// Runs `hog play` with the arguments after "play"; returns the exit status
// (0 closed, 1 no display or no renderer, 2 bad options).
int runPlay(const std::vector<std::string>& args, std::ostream& err);

}  // namespace hog
