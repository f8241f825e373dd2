// The reading of every command's options (`hog`, `hog play`, `hog sim`), one
// way for all: CLI11 with --help listing each option and its default,
// --version, and refusals of one line that name what is wrong.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace hog {

// "hog 1.0.0": what --version prints.
std::string versionLine();

// A command's App with what every command has: --help, --version, defaults
// shown in the help, and the last of a repeated option winning.
void prepareCommand(CLI::App& app);

enum class Parsed { Run, Help, Version, Refused };

// Reads `args` (the words after the command) into `app`'s options. For Help
// and Version `text` is what to print; for Refused the one line that says
// what is wrong, without the command's name.
Parsed parseArgs(CLI::App& app, const std::vector<std::string>& args, std::string& text);
// The same for a command's own options: false with `error` for a refusal,
// else true, with `print` set when the command is to print it instead of
// running (--help, --version).
bool readOptions(CLI::App& app, const std::vector<std::string>& args, std::string& print,
                 std::string& error);

CLI::Validator nonEmptyCheck();

// An option with a value, as every command has them: an empty value is
// refused, since it would quietly mean "none" (no store, no script).
template <class T>
CLI::Option* addValueOption(CLI::App& app, const std::string& name, T& value,
                            const std::string& what, const std::string& type) {
    return app.add_option(name, value, what)->type_name(type)->check(nonEmptyCheck());
}

// Checks for option values, each refusing with what is wrong with the value
// (a quoted value is cut to a readable length, what does not print escaped).
// WIDTHxHEIGHT in whole pixels, 1 to 16384 a side.
CLI::Validator sizeCheck();
// A number of seconds from 0 to `max`.
CLI::Validator secondsCheck(double max);
// A folder that exists.
CLI::Validator folderCheck();

}  // namespace hog
