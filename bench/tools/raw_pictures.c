/* The memory baseline for `hog play`: a raw SDL program that opens the same
 * window and renderer, decodes the listed pictures with libpng, holds each as
 * a texture (its pixels freed once uploaded) and draws them every frame until
 * killed or SECONDS have passed.
 *   hog_bench_raw_pictures ASSET_DIR FILE_LIST SECONDS */
#include <SDL.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: hog_bench_raw_pictures ASSET_DIR FILE_LIST SECONDS\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window *w = SDL_CreateWindow("Hidden Objects", SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, 1024, 768, SDL_WINDOW_SHOWN);
    if (!w) return 1;
    SDL_Renderer *r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) return 1;
    FILE *list = fopen(argv[2], "r");
    if (!list) return 1;
    SDL_Texture *held[256];
    int n = 0;
    char name[1024];
    while (n < 256 && fgets(name, sizeof name, list)) {
        name[strcspn(name, "\r\n")] = 0;
        if (!*name) continue;
        char path[2048];
        snprintf(path, sizeof path, "%s/%s", argv[1], name);
        png_image img;
        memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&img, path)) continue;
        img.format = PNG_FORMAT_RGBA;
        void *px = malloc(PNG_IMAGE_SIZE(img));
        if (px && png_image_finish_read(&img, NULL, px, 0, NULL)) {
            SDL_Texture *t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                               (int)img.width, (int)img.height);
            if (t && SDL_UpdateTexture(t, NULL, px, (int)img.width * 4) == 0) held[n++] = t;
        }
        free(px);
        png_image_free(&img);
    }
    fclose(list);
    const Uint64 end = SDL_GetTicks64() + (Uint64)(atof(argv[3]) * 1000);
    while (SDL_GetTicks64() < end) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < n; ++i) SDL_RenderCopy(r, held[i], NULL, NULL);
        SDL_RenderPresent(r);
        SDL_Delay(16);
    }
    printf("%d\n", n);
    return 0;
}
