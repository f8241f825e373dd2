// `hog play`: the game in an SDL2 window. Everything the loop calls exists in
// SDL's Android port too (touch and app-lifecycle events, SDL_GetPrefPath).
#include <SDL.h>
#include <signal.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "hosts/common/host_common.h"
#include "hosts/sdl/event_router.h"
#include "hosts/sdl/mixer_audio.h"
#include "hosts/sdl/play_options.h"
#include "hosts/sdl/sdl_game.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_renderer.h"
#include "hosts/sdl/shot.h"
#include "hosts/sdl/ttf_fonts.h"
#include "platform/log.h"

namespace hog {

namespace {

// Log tag shared by the messages in this file.
constexpr const char* kTag = "sdl";

// The store's default place: "hog" in the user's data folder, made when
// missing. Empty when there is none (the store then lives in memory).
std::string defaultStoreFile() {
    // The path comes back with a separator at its end, so the file name is simply appended. The
    // string belongs to the caller and is freed once it has been copied.
    char* base = SDL_GetPrefPath("", "hog");
    if (!base) {
        plat::platformLog(plat::LogPriority::Warn, kTag,
                          "no data folder (%s); progress is kept only while the game runs",
                          SDL_GetError());
        return {};
    }
    std::string file = std::string(base) + "store.txt";
    SDL_free(base);
    return file;
}

// What the window shows, read back before it is presented.
bool saveWindowShot(SDL_Renderer* r, const std::string& file, std::string& error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w < 1 || h < 1) {
        error = std::string("shot: no output size: ") + SDL_GetError();
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("shot: no surface: ") + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0;
    if (!ok) error = std::string("shot: cannot read the window: ") + SDL_GetError();
    if (ok) ok = savePng(s, file, error);
    SDL_FreeSurface(s);
    return ok;
}

// HOG_PLAY_FPS: every few seconds, one line of frames a second and the
// time a frame takes before its sleep, a vsync wait in the present included
// (SDL_RENDER_VSYNC=0 leaves vsync off; for measuring, not for tests).
class FrameStats {
public:
    // `freq` is the number of counter ticks in a second; it turns tick differences into seconds.
    FrameStats(bool on, double freq, Uint64 start) : on_(on), freq_(freq), since_(start) {}
    void frame(double work_seconds, Uint64 now) {
        if (!on_) return;
        ++frames_;
        work_ += work_seconds;
        worst_ = std::max(worst_, work_seconds);
        const double span = static_cast<double>(now - since_) / freq_;
        // Figures gather until five seconds have passed, then start again from this frame: 300
        // frames in 5.0 seconds print as 60.0. The frame just counted keeps the divisor above
        // zero.
        if (span < 5.0) return;
        plat::platformLog(plat::LogPriority::Info, kTag,
                          "%.1f frames a second; work per frame %.2f ms on average, %.2f ms at "
                          "most",
                          frames_ / span, 1000.0 * work_ / frames_, 1000.0 * worst_);
        frames_ = 0;
        work_ = worst_ = 0;
        since_ = now;
    }

private:
    bool on_;
    double freq_;
    Uint64 since_;
    int frames_ = 0;
    double work_ = 0, worst_ = 0;
};

// SIGTERM and SIGINT end the game as closing the window does. The handler
// only notes the signal; the loop ends at its next frame. It is installed
// without SA_RESTART, so that a read that would block for ever (a FIFO in
// place of a file) is interrupted and the loop gets to see the note; a
// second signal ends the process at once.
volatile std::sig_atomic_t quit_signal = 0;

extern "C" void noteQuitSignal(int signo) {
    quit_signal = signo;
}

class QuitSignals {
public:
    QuitSignals() {
        quit_signal = 0;
        struct sigaction sa {};
        sa.sa_handler = noteQuitSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(SIGTERM, &sa, &old_term_);
        sigaction(SIGINT, &sa, &old_int_);
        // SDL would put its own in their place, which only queues a quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    ~QuitSignals() {
        sigaction(SIGTERM, &old_term_, nullptr);
        sigaction(SIGINT, &old_int_, nullptr);
    }
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    static int received() { return quit_signal; }

private:
    struct sigaction old_term_ {};
    struct sigaction old_int_ {};
};

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;  // the present waits for the display
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

// SDL's video (the caller quits SDL) and the size of the window to come (the
// desktop's when full screen, written back into `options`). False with the
// message said to the player.
bool startVideo(PlayOptions& options, std::ostream& err) {
    // A touch is a touch and a click is a click; neither is copied into the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#if defined(__linux__) && !defined(__ANDROID__)
    // Without a Wayland session, probing for one only prints libwayland's own
    // complaint before the real answer.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("XDG_RUNTIME_DIR"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        err << "hog play: no display (" << SDL_GetError()
            << "); run it under `xvfb-run -a hog play`, or replay a session without a window "
               "with `hog sim`\n";
        return false;
    }
    // SDL falls back on a display-less driver when it finds no display; that
    // counts as none unless asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(wanted && driver == wanted)) {
        err << "hog play: no display (SDL found only its " << driver
            << " driver); run it under `xvfb-run -a hog play`, or replay a session without a "
               "window with `hog sim`\n";
        return false;
    }

    if (options.fullscreen) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
            options.size = {static_cast<float>(mode.w), static_cast<float>(mode.h)};
    }
    return true;
}

// The window at the options' size and its renderer; false with the message
// said to the player.
bool openWindow(const PlayOptions& options, Window& win, std::ostream& err) {
    const int width = static_cast<int>(options.size.width);
    const int height = static_cast<int>(options.size.height);
    win.window = SDL_CreateWindow(
        "Hidden Objects", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_SHOWN | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!win.window) {
        err << "hog play: cannot open a window (" << SDL_GetError()
            << "); try `xvfb-run -a hog play` or `hog sim`\n";
        return false;
    }
    // Vsync where the renderer offers it; a renderer without it still does.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    for (Uint32 flags : {Uint32{SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC},
                         Uint32{SDL_RENDERER_ACCELERATED}, Uint32{SDL_RENDERER_SOFTWARE}}) {
        if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, flags);
    }
    if (!win.renderer) {
        err << "hog play: no renderer for the window (" << SDL_GetError() << ")\n";
        return false;
    }
    SDL_RendererInfo info{};
    win.vsync = SDL_GetRendererInfo(win.renderer, &info) == 0 &&
                (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    plat::platformLog(plat::LogPriority::Info, kTag, "%dx%d window, %s renderer%s", width, height,
                      info.name ? info.name : "?", win.vsync ? " with vsync" : "");
    // Drawing is in visible-size units whatever the window's pixels are.
    SDL_RenderSetLogicalSize(win.renderer, width, height);
    return true;
}

// The game with the window's back ends, and its frame loop until the window
// closes or a quit signal comes; 1 when no window opens.
int playInWindow(const PlayOptions& options, Window& win, std::ostream& err) {
    TtfFonts fonts(options.assets);
    MixerAudio audio(options.assets);
    SdlGame::Options game_options;
    game_options.size = options.size;
    game_options.assets = options.assets;
    game_options.store_file = options.store_file;
    game_options.fonts = &fonts;
    game_options.audio = &audio;
    SdlGame game(std::move(game_options));
    EventRouter events(game, options.size);
    // Launched before the window opens: the loading screen's pictures decode
    // on the workers while the window and its renderer are made.
    game.launch();
    if (!openWindow(options, win, err)) return 1;
    SdlRenderer renderer(win.renderer, &fonts);

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    bool shot_pending = !options.shot_file.empty();
    bool running = true;
    plat::DrawList list;
    FrameStats stats(std::getenv("HOG_PLAY_FPS") != nullptr, freq, start);
    while (running) {
        if (const int signo = QuitSignals::received()) {
            plat::platformLog(plat::LogPriority::Info, kTag, "ending on %s",
                              signo == SIGINT ? "SIGINT" : "SIGTERM");
            break;
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (events.handle(e)) {
                case EventRouter::Outcome::Quit:
                    running = false;
                    break;
                case EventRouter::Outcome::TexturesLost:
                    renderer.dropTextures();
                    break;
                case EventRouter::Outcome::None:
                    break;
            }
        }
        events.settle();
        const Uint64 now = SDL_GetPerformanceCounter();
        game.advance(static_cast<double>(now - last) / freq);
        last = now;

        // Out of sight nothing is drawn; events are still read.
        if (!game.inBackground()) {
            game.engine().render(list);
            renderer.draw(list);
            if (shot_pending && static_cast<double>(now - start) / freq >= options.shot_at) {
                shot_pending = false;
                std::string shot_error;
                if (saveWindowShot(win.renderer, options.shot_file, shot_error))
                    plat::platformLog(plat::LogPriority::Info, kTag, "frame saved to %s",
                                      options.shot_file.c_str());
                else
                    plat::platformLog(plat::LogPriority::Warn, kTag, "%s", shot_error.c_str());
            }
            SDL_RenderPresent(win.renderer);
            events.presented();
        }

        // Sleep out the rest of the frame interval the game asked for. With
        // vsync the present has already waited for the display, which leaves
        // little of the interval; the sleep is for a present that did not
        // wait (no vsync, or a display that ignores it).
        const double interval = game.engine().director().animationInterval();
        const Uint64 done = SDL_GetPerformanceCounter();
        const double spent = static_cast<double>(done - now) / freq;
        stats.frame(spent, done);
        const double rest = interval - spent;
        if (rest > (win.vsync ? interval / 4 : 0)) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
    }
    return 0;
}

}  // namespace

int runPlay(const std::vector<std::string>& args, std::ostream& err) {
#ifdef __GLIBC__
    // Pictures are blocks of megabytes: from mmap, a freed one goes back to
    // the system at once instead of staying in the heap. A fixed threshold
    // (glibc raises its own after each such free) keeps it so.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    PlayOptions options;
    std::string error;
    if (!parsePlayOptions(args, options, error)) {
        err << "hog play: " << error << " (see hog play --help)\n";
        return 2;
    }
    if (!options.print.empty()) {
        std::cout << options.print;
        return 0;
    }
    // A player's terminal gets warnings and errors; the game's debug lines
    // (a size on every click) only when asked for.
    const char* verbose = std::getenv("HOG_VERBOSE");
    if (verbose && *verbose && std::string(verbose) != "0") options.verbose = true;
    plat::LogLevelScope level(options.verbose ? plat::LogPriority::Verbose
                                              : plat::LogPriority::Warn);
    if (const char* shot = std::getenv("HOG_PLAY_SHOT"); shot && *shot) {
        if (!parsePlayShot(shot, options, error)) {
            err << "hog play: " << error << '\n';
            return 2;
        }
    }
    if (options.assets.empty()) options.assets = defaultAssetDir();

    QuitSignals signals;
    struct SdlQuit {
        ~SdlQuit() { SDL_Quit(); }
    } sdl_quit;
    // Declared before the game, so that the window outlives it.
    Window win;
    if (!startVideo(options, err)) return 1;
    if (options.store_file.empty()) options.store_file = defaultStoreFile();
    if (!options.store_file.empty())
        plat::platformLog(plat::LogPriority::Info, kTag, "store: %s", options.store_file.c_str());
    return playInWindow(options, win, err);
}

}  // namespace hog
