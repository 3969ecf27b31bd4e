// The floor the game's start-up is measured against (make perf): the same libraries doing the
// least a game can do before its first frame. It starts SDL's video (the offscreen driver
// unless SDL_VIDEODRIVER says otherwise), opens the game's font, and clears and presents one
// frame on a software target of the game's default size.
//
//   vantry-bare-sdl FONT.ttf [WxH]
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vantry-bare-sdl FONT.ttf [WxH]\n");
        return 2;
    }
    int width = 960;
    int height = 640;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "vantry-bare-sdl: '%s' is not WxH\n", argv[2]);
        return 2;
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "vantry-bare-sdl: %s\n", SDL_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(argv[1], 32);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!font || !renderer) {
        std::fprintf(stderr, "vantry-bare-sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 40, 120, 200, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
