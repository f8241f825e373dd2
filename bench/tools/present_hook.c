/* Preloaded into `hog play` (and the minimal SDL program) to time its
 * presents without changing it:
 *   HOG_BENCH_EXIT_AT_PRESENT=1   ends the process right after the first
 *                                 present (start-up to first frame)
 *   HOG_BENCH_PRESENT_LOG=FILE    writes, at exit, one line per present after
 *                                 the first: microseconds since the first
 *                                 present and since the one before */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

static long long *stamps;
static size_t count, cap;

static long long now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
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
    stamps[count++] = now_us();
}

__attribute__((destructor)) static void write_log(void) {
    const char *file = getenv("HOG_BENCH_PRESENT_LOG");
    if (!file || count < 2) return;
    FILE *f = fopen(file, "w");
    if (!f) return;
    for (size_t i = 1; i < count; ++i)
        fprintf(f, "%lld %lld\n", stamps[i] - stamps[0], stamps[i] - stamps[i - 1]);
    fclose(f);
}
