/*
 * Sets up a CLI11 command, reads its words and turns each way a parse can end into a Parsed value
 * and a text to show. prepareCommand comes before the command's own options are added, then
 * readOptions calls parseArgs and folds its four outcomes into a bool and two strings. The
 * validators run inside the parse, so the messages they return come back through its exceptions.
 */
#include "hosts/common/command_line.h"

#include <algorithm>
#include <filesystem>

#include "hosts/common/host_common.h"
#include "platform/geometry.h"
#include "platform/parse.h"
#include "platform/utf8.h"

namespace hog {

std::string versionLine() {
    return std::string("hog ") + HOG_VERSION;
}

void prepareCommand(CLI::App& app) {
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", versionLine(), "print the version and exit");
    // CLI11 copies these defaults into an option when it is added, so options added earlier would
    // not get them. With TakeLast, "--size 800x600 --size 1024x768" gives 1024x768.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.get_formatter()->column_width(26);
}

namespace {

std::string quotedList(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "'" : " '") + plat::excerpt(w) + "'";
    return out;
}

}  // namespace

Parsed parseArgs(CLI::App& app, const std::vector<std::string>& args, std::string& text) {
    // CLI11 takes the words last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CLI11 reports help and version as exceptions too. All of these types derive from ParseError,
    // so its handler has to stay last or it would take every case.
    try {
        app.parse(reversed);
        return Parsed::Run;
    } catch (const CLI::CallForHelp&) {
        text = app.help();
        return Parsed::Help;
    } catch (const CLI::CallForVersion&) {
        text = versionLine() + "\n";
        return Parsed::Version;
    } catch (const CLI::ExtrasError&) {
        auto extras = app.remaining();
        // The first leftover word alone picks the wording for the whole list: "--foo bar" reads
        // "unknown option '--foo' 'bar'".
        const bool option = !extras.empty() && extras.front().rfind("-", 0) == 0;
        text = (option ? "unknown option " : "unexpected argument ") + quotedList(extras);
        return Parsed::Refused;
    } catch (const CLI::ArgumentMismatch& e) {
        // "--size: 1 required WxH missing" reads better as what to do.
        std::string what = e.what();
        const auto colon = what.find(':');
        // Only a missing value is reworded, here to "--size needs a value"; other mismatches keep
        // CLI11's text.
        if (colon != std::string::npos && what.find("missing") != std::string::npos)
            what = what.substr(0, colon) + " needs a value";
        text = what;
        return Parsed::Refused;
    } catch (const CLI::ParseError& e) {
        text = e.what();
        return Parsed::Refused;
    }
}

// Each string is written only in its own case, so pass `print` in empty: still empty after true
// means the command should run.
bool readOptions(CLI::App& app, const std::vector<std::string>& args, std::string& print,
                 std::string& error) {
    std::string text;
    switch (parseArgs(app, args, text)) {
        case Parsed::Refused:
            error = text;
            return false;
        case Parsed::Help:
        case Parsed::Version:
            print = text;
            return true;
        case Parsed::Run:
            break;
    }
    return true;
}

CLI::Validator nonEmptyCheck() {
    // To CLI11 an empty result accepts the value and anything else is the refusal text.
    return CLI::Validator(
        [](std::string& value) -> std::string {
            return value.empty() ? "needs a value, not an empty one" : "";
        },
        "", "");
}

CLI::Validator sizeCheck() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            plat::Size size;
            return sizeProblem(value, size);
        },
        "", "");
}

CLI::Validator secondsCheck(double max) {
    return CLI::Validator(
        [max](std::string& value) -> std::string {
            double s = 0;
            const std::string shown = "'" + plat::excerpt(value) + "'";
            if (!plat::parseNumber(value, s)) return shown + " is not a number of seconds";
            // Both ends are allowed: with a `max` of 60, 0 and 60 pass and 60.5 is refused.
            if (s < 0 || s > max)
                return shown + " is out of range: 0 to " +
                       std::to_string(static_cast<long long>(max)) + " seconds";
            return "";
        },
        "", "");
}

CLI::Validator folderCheck() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // With an error code, a path that cannot be examined is refused like a missing one
            // instead of throwing.
            std::error_code ec;
            if (!std::filesystem::is_directory(value, ec))
                return "folder '" + plat::excerpt(value, 256) + "' does not exist";
            return "";
        },
        "", "");
}

}  // namespace hog
