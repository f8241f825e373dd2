// `hog`: the game's command. `hog sim` runs here on the headless host, which
// loads none of the window host's libraries (SDL, its mixer and the eighty
// shared libraries behind them), so that a replay starts in milliseconds.
// `hog play`, and `hog sim` with a script that takes screenshots, run in the
// window host `hog-window`, which lives beside `hog`.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "hosts/common/command_line.h"
#include "hosts/headless/sim.h"

namespace {

constexpr const char* kWindowHost = "hog-window";

// The window host beside this executable; empty when this build has none.
std::string windowHost() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto path = exe.parent_path() / kWindowHost;
    if (::access(path.c_str(), X_OK) != 0) return {};
    return path.string();
}

// Becomes the window host running `command args`; returns only when that
// cannot start, with the exit status.
int runInWindowHost(const std::string& host, const std::string& command,
                    const std::vector<std::string>& args) {
    std::vector<std::string> words{kWindowHost, command};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::cout.flush();
    ::execv(host.c_str(), argv.data());
    std::cerr << "hog " << command << ": cannot start " << host << " (" << std::strerror(errno)
              << ")\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    CLI::App app("Hidden Objects, a touch hidden-object game, and its session runner.", "hog");
    hog::prepareCommand(app);
    auto* play = app.add_subcommand("play", "open the game in a window");
    auto* sim = app.add_subcommand("sim", "replay a session without a window, print its trace");
    for (auto* command : {play, sim}) {
        // Their own options are read by the command itself.
        command->prefix_command();
        command->set_help_flag();
    }
    app.footer(
        "Each command's own options: hog play --help, hog sim --help.\n"
        "examples:\n"
        "  hog play\n"
        "  hog sim --script demos/first_level.txt --until 60");
    std::string text;
    switch (hog::parseArgs(app, args, text)) {
        case hog::Parsed::Help:
        case hog::Parsed::Version:
            // `hog` alone is a question it cannot answer: its help, as a refusal.
            (args.empty() ? std::cerr : std::cout) << text;
            return args.empty() ? 2 : 0;
        case hog::Parsed::Refused:
            if (!args.empty() && args[0].rfind("-", 0) != 0)
                text = "unknown command '" + args[0] + "'";
            std::cerr << "hog: " << text << " (see hog --help)\n";
            return 2;
        case hog::Parsed::Run:
            break;
    }
    if (app.get_subcommands().empty()) {
        std::cerr << app.help();
        return 2;
    }
    const auto* command = app.get_subcommands().front();
    const std::vector<std::string> rest = command->remaining();
    const std::string host = windowHost();
    if (command == play) {
        if (host.empty()) {
            std::cerr << "hog play: this build has no window host (" << kWindowHost
                      << " beside hog); try `hog sim --until 12`\n";
            return 1;
        }
        return runInWindowHost(host, "play", rest);
    }
    // Read once here: only a script that takes screenshots needs the window host.
    hog::SimRun run;
    if (!hog::readSimRun(rest, run, std::cerr)) return 2;
    if (!host.empty() && hog::takesShots(run)) return runInWindowHost(host, "sim", rest);
    return hog::playSim(run, std::cout, std::cerr);
}
