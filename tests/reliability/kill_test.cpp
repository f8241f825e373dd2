// Real `hog sim` processes playing against one store file, killed with SIGKILL
// at seeded random moments. The trace read up to the kill says which flushes
// returned; the file left behind must load whole and hold exactly the values
// of the last flush that returned, or of the one that was under way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "levels/level_description.h"
#include "levels/level_rules.h"
#include "platform/store_file.h"
#include "reliability_helpers.h"

extern char** environ;

namespace {

using nlohmann::json;
using plat::StoreMap;

constexpr int kLanes = 4;
constexpr int kMaxKillsPerLane = 50;
// After this many kills a lane may stop early on its time budget.
constexpr int kMinKillsPerLane = 20;
constexpr auto kLaneBudget = std::chrono::seconds(25);
// Every so often the player starts from nothing (a reinstall): the first-run
// writes and the very first save get killed too.
constexpr int kFreshStoreEvery = 25;
constexpr int kBulb[2] = {48, 172};

// Hints spent one after another (each one a write and a flush), then the ten
// objects found with more hints between, so that the level completes and
// saves the progress.
struct Script {
    std::string text;
    double until = 0;
};
Script sessionScript(int level) {
    const LevelDescription& d = levelRecord(level);
    std::ostringstream s;
    double t = 0.5;
    auto tap = [&](double x, double y) { s << t << " tap " << x << ' ' << y << '\n'; };
    for (int i = 0; i < 30; ++i, t += 0.05) tap(kBulb[0], kBulb[1]);
    for (int k : LevelRules::kHitOrder) {
        tap(d.scene_positions[k].x, d.scene_positions[k].y);
        for (int i = 0; i < 3; ++i) {
            t += 0.3;
            tap(kBulb[0], kBulb[1]);
        }
        t += 0.4;
    }
    // The completion comes 2.5 s after the last find.
    return {s.str(), t + 3.5};
}

struct Child {
    pid_t pid = -1;
    int out = -1;
};

// Line-buffered through stdbuf, so that every trace line is in the pipe the
// moment the game wrote it. The sanitizer runtime tolerates the preloaded
// library only when told to.
Child spawnSim(const std::vector<std::string>& sim_args, const std::string& err_file) {
    std::vector<std::string> args = {"stdbuf", "-oL", std::string(HOG_BINARY_DIR) + "/hog", "sim"};
    args.insert(args.end(), sim_args.begin(), sim_args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env;
    bool asan_set = false;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("ASAN_OPTIONS=", 0) == 0) {
            v += ":verify_asan_link_order=0";
            asan_set = true;
        }
        env.push_back(v);
    }
    if (!asan_set) env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    Child c;
    int fds[2];
    // Close-on-exec, so that another lane's child never holds this pipe open.
    if (pipe2(fds, O_CLOEXEC) != 0) return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "stdbuf", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return c;
    }
    c.pid = pid;
    c.out = fds[0];
    return c;
}

struct Session {
    std::string trace;
    bool killed = false;
    int status = 0;
};

// Reads the trace; once `kill_after_lines` lines have come, waits `delay_us`
// and kills (0: never). Everything written before the kill is read.
Session runSession(const std::vector<std::string>& args, const std::string& err_file,
                   int kill_after_lines, int delay_us) {
    Session s;
    Child c = spawnSim(args, err_file);
    if (c.pid < 0) {
        s.status = -1;
        return s;
    }
    int lines = 0;
    char buf[65536];
    for (;;) {
        ssize_t n = read(c.out, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        s.trace.append(buf, static_cast<std::size_t>(n));
        if (s.killed || kill_after_lines <= 0) continue;
        for (ssize_t i = 0; i < n; ++i) lines += buf[i] == '\n';
        if (lines >= kill_after_lines) {
            if (delay_us > 0) usleep(static_cast<useconds_t>(delay_us));
            kill(c.pid, SIGKILL);
            s.killed = true;
        }
    }
    close(c.out);
    int status = 0;
    while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    s.status = status;
    // A session that ended just before the kill landed counts as finished.
    if (s.killed && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) s.killed = false;
    return s;
}

plat::StoreValue valueOf(const json& v) {
    if (v.is_boolean()) return plat::StoreValue(std::in_place_type<bool>, v.get<bool>());
    return plat::StoreValue(std::in_place_type<std::int32_t>, v.get<std::int32_t>());
}

std::string show(const StoreMap& m) {
    std::string s = plat::formatStoreText(m);
    return s.empty() ? "<unformattable>" : s;
}

struct LaneResult {
    int kills = 0;
    int sessions = 0;
    int in_flight_landed = 0;  // kills after which the file held the unacknowledged flush
    int mid_save = 0;          // kills that left a temporary file behind
    int completions = 0;
    int highest_level = 0;
    std::vector<std::string> failures;
};

void runLane(int lane, LaneResult& r) {
    reliability::TempDir dir;
    const std::string store = dir / "progress.txt";
    const std::string err_file = dir / "stderr.txt";
    std::mt19937 rng(20261226u + static_cast<unsigned>(lane));
    std::string scripts[11];
    double untils[11] = {};
    for (int n = 1; n <= 10; ++n) {
        Script sc = sessionScript(n);
        scripts[n] = dir / ("level" + std::to_string(n) + ".txt");
        reliability::writeFile(scripts[n], sc.text);
        untils[n] = sc.until;
    }
    auto fail = [&](const std::string& what) { r.failures.push_back(what); };

    int calibrated_lines = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int session = 0; r.kills < kMaxKillsPerLane; ++session) {
        if (r.kills >= kMinKillsPerLane && std::chrono::steady_clock::now() - start > kLaneBudget)
            break;
        if (session > 0 && session % kFreshStoreEvery == 0) std::filesystem::remove(store);

        StoreMap before;
        if (std::filesystem::exists(store)) {
            plat::StoreParse p = plat::parseStoreText(reliability::readFile(store));
            before = p.map;
        }
        int level = 1;
        if (auto it = before.find("Get_Current_Level"); it != before.end()) {
            if (auto* v = std::get_if<std::int32_t>(&it->second)) level = std::clamp(*v, 1, 10);
        }
        std::ostringstream until;
        until << untils[level];
        const std::vector<std::string> args = {"--scene",  "Level_" + std::to_string(level),
                                               "--store",  store,
                                               "--script", scripts[level],
                                               "--until",  until.str()};
        // The first session runs whole: it shows the script plays and how
        // long a trace is, so that kills spread over all of it.
        const bool kill = calibrated_lines > 0;
        const int after = kill ? std::uniform_int_distribution<int>(1, calibrated_lines)(rng) : 0;
        const int delay = kill ? std::uniform_int_distribution<int>(0, 2000)(rng) : 0;
        Session s = runSession(args, err_file, after, delay);
        ++r.sessions;
        const std::string where = "lane " + std::to_string(lane) + " session " +
                                  std::to_string(session) + " (Level_" + std::to_string(level) +
                                  ", kill after line " + std::to_string(after) + " + " +
                                  std::to_string(delay) + " us)";
        if (s.status == -1) return fail(where + ": cannot start stdbuf/hog");
        if (!s.killed && !(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0))
            return fail(where + ": hog sim ended with status " + std::to_string(s.status) + ": " +
                        reliability::readFile(err_file));

        // What the trace says: every write, and which flushes returned.
        StoreMap committed = before, current = before;
        int lines = 0;
        bool completed = false;
        std::istringstream in(s.trace);
        for (std::string line; std::getline(in, line);) {
            if (in.eof()) break;  // a line cut by the kill
            ++lines;
            json j = json::parse(line, nullptr, false);
            if (j.is_discarded()) return fail(where + ": unreadable trace line " + line);
            if (j.value("ev", "") == "log" && j.value("tag", "") == "store")
                return fail(where + ": the store complained: " + line);
            if (j.value("ev", "") == "log" &&
                j.value("text", "").rfind("Hint is..level complete", 0) == 0)
                completed = true;
            if (j.value("ev", "") != "store") continue;
            const std::string op = j.value("op", "");
            if (op == "write") {
                current[j["key"].get<std::string>()] = valueOf(j["value"]);
            } else if (op == "flush" && j.value("ok", false)) {
                committed = current;
            }
        }
        if (!kill) {
            calibrated_lines = lines;
            if (committed != current) fail(where + ": a finished session left unsaved writes");
        }
        if (completed) ++r.completions;

        plat::StoreParse file;
        if (std::filesystem::exists(store)) {
            file = plat::parseStoreText(reliability::readFile(store));
            if (!file.problems.empty())
                return fail(where + ": the file does not load whole: " + file.problems.front());
        }
        if (file.map != committed && file.map != current)
            return fail(where + ": the file holds neither the last returned flush nor the one " +
                        "under way\nfile:\n" + show(file.map) + "returned:\n" + show(committed) +
                        "under way:\n" + show(current));
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().filename().string().find(".damaged-") != std::string::npos)
                return fail(where + ": a damaged copy appeared: " + entry.path().string());
        }
        if (s.killed) {
            ++r.kills;
            if (file.map != committed) ++r.in_flight_landed;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                if (entry.path().string().starts_with(store + ".tmp-")) {
                    ++r.mid_save;
                    break;
                }
            }
        }
        if (auto it = file.map.find("Get_Level"); it != file.map.end()) {
            if (auto* v = std::get_if<std::int32_t>(&it->second))
                r.highest_level = std::max(r.highest_level, *v);
        }
    }
}

TEST(Kill, SessionsKilledAtRandomKeepTheLastReturnedFlush) {
    if (access((std::string(HOG_BINARY_DIR) + "/hog").c_str(), X_OK) != 0)
        GTEST_SKIP() << "no hog binary in " << HOG_BINARY_DIR;
    LaneResult results[kLanes];
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < kLanes; ++lane)
        lanes.emplace_back([lane, &results] { runLane(lane, results[lane]); });
    for (auto& t : lanes) t.join();

    LaneResult total;
    for (const LaneResult& r : results) {
        for (const auto& f : r.failures) ADD_FAILURE() << f;
        total.kills += r.kills;
        total.sessions += r.sessions;
        total.in_flight_landed += r.in_flight_landed;
        total.mid_save += r.mid_save;
        total.completions += r.completions;
        total.highest_level = std::max(total.highest_level, r.highest_level);
    }
    EXPECT_GE(total.kills, kLanes * kMinKillsPerLane);
    // Without these the kills never met a save, and the test proved little.
    EXPECT_GT(total.mid_save, 0);
    EXPECT_GT(total.completions, 0);
    std::cout << "kills survived: " << total.kills << " in " << total.sessions << " sessions; "
              << total.mid_save << " left a temporary file, " << total.in_flight_landed
              << " found the unacknowledged flush landed; " << total.completions
              << " sessions saved a completion; highest Get_Level " << total.highest_level << '\n';
    RecordProperty("kills", total.kills);
    RecordProperty("mid_save", total.mid_save);
}

}  // namespace
