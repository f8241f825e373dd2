/* Preloaded into `hog play` (and the minimal SDL program) to time its
 * presents without changing it:
 *   HOG_BENCH_EXIT_AT_PRESENT=1   ends the process right after the first
 *                                 present (start-up to first frame)
 *   HOG_BENCH_PRESENT_LOG=FILE    writes, at exit, one line per present:
 *                                 microseconds since the first present, since
 *                                 the one before, and the frame's work on the
 *                                 main thread (since the frame loop's sleep
 *                                 ended, or since the last present when it
 *                                 did not sleep); the first line is the first
 *                                 present: microseconds since process start,
 *                                 and its work since the renderer was made */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Window SDL_Window;

struct stamp {
    long long at, work;
};
static struct stamp *stamps;
static size_t count, cap;
static long long since, started;

static long long now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

__attribute__((constructor)) static void begin(void) { started = since = now_us(); }

SDL_Renderer *SDL_CreateRenderer(SDL_Window *window, int index, uint32_t flags) {
    static SDL_Renderer *(*real)(SDL_Window *, int, uint32_t);
    if (!real) real = (SDL_Renderer * (*)(SDL_Window *, int, uint32_t)) dlsym(RTLD_NEXT, "SDL_CreateRenderer");
    SDL_Renderer *r = real(window, index, flags);
    if (r) since = now_us();
    return r;
}

void SDL_Delay(uint32_t ms) {
    static void (*real)(uint32_t);
    if (!real) real = (void (*)(uint32_t))dlsym(RTLD_NEXT, "SDL_Delay");
    real(ms);
    since = now_us();
}

void SDL_RenderPresent(SDL_Renderer *renderer) {
    static void (*real)(SDL_Renderer *);
    if (!real) real = (void (*)(SDL_Renderer *))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    if (getenv("HOG_BENCH_EXIT_AT_PRESENT")) _exit(0);
    if (count == cap) {
        cap = cap ? cap * 2 : 16384;
        stamps = realloc(stamps, cap * sizeof *stamps);
    }
    const long long t = now_us();
    stamps[count].at = t;
    stamps[count].work = t - since;
    ++count;
    since = t;
}

__attribute__((destructor)) static void write_log(void) {
    const char *file = getenv("HOG_BENCH_PRESENT_LOG");
    if (!file || count < 1) return;
    FILE *f = fopen(file, "w");
    if (!f) return;
    fprintf(f, "0 %lld %lld\n", stamps[0].at - started, stamps[0].work);
    for (size_t i = 1; i < count; ++i)
        fprintf(f, "%lld %lld %lld\n", stamps[i].at - stamps[0].at,
                stamps[i].at - stamps[i - 1].at, stamps[i].work);
    fclose(f);
}
