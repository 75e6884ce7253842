// svg_sheet: rasterises SVG files exactly as the game does (SDL2_image's SVG
// loader) and tiles them into one PNG contact sheet with their names, so art
// can be looked at without starting the game.
//
//   svg_sheet OUT.png SCALE FILE.svg...     (SCALE: pixels per SVG unit, e.g. 0.5)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Loads each SVG named on the command line, scales it and draws it on a checkerboard grid with its
// name below, then saves the sheet as PNG. Loading comes first because the cell size depends on
// the largest tile. The tile and name lists are filled together and share an index. Exit codes are
// 2 for bad usage, 1 when nothing loaded or the save failed, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: svg_sheet OUT.png SCALE FILE.svg...\n");
        return 2;
    }
    // No subsystem is asked for, since surfaces need no window or display.
    SDL_Init(0);
    TTF_Init();
    const double scale = std::atof(argv[2]);
    // A missing font leaves it null, and the sheet is then drawn without labels.
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12);
    std::vector<SDL_Surface*> tiles;
    std::vector<std::string> names;
    for (int i = 3; i < argc; ++i) {
        SDL_RWops* rw = SDL_RWFromFile(argv[i], "rb");
        if (!rw) continue;
        // Read the nominal size first, then rasterise at the asked scale.
        SDL_Surface* probe = IMG_LoadSizedSVG_RW(rw, 0, 0);
        // The first load has read the stream to its end, so it is rewound for the second.
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        SDL_Surface* s = nullptr;
        if (probe) {
            // Sizes are cut to whole pixels, at least 1: a width of 75 at scale 0.5 gives 37.
            int w = std::max(1, int(probe->w * scale)), h = std::max(1, int(probe->h * scale));
            s = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_FreeSurface(probe);
        }
        SDL_RWclose(rw);
        if (!s) {
            std::fprintf(stderr, "cannot load %s: %s\n", argv[i], IMG_GetError());
            continue;
        }
        tiles.push_back(s);
        std::string n = argv[i];
        // Keeps the last folder with the file name, so "art/ui/coin.svg" becomes "ui/coin.svg".
        auto slash = n.find_last_of('/');
        auto prev = slash == std::string::npos ? std::string::npos : n.find_last_of('/', slash - 1);
        names.push_back(prev == std::string::npos ? n : n.substr(prev + 1));
    }
    if (tiles.empty()) return 1;
    int cell_w = 0, cell_h = 0;
    for (auto* t : tiles) cell_w = std::max(cell_w, t->w), cell_h = std::max(cell_h, t->h);
    // The 10 extra pixels give a margin of 5 on each side, and the 26 below hold the label.
    cell_w = std::max(cell_w, 120) + 10;
    cell_h += 26;
    // A widest tile of 100 gives cells of 130 and up to 18 columns, so 20 tiles take 2 rows. A
    // cell wider than 2400 still gets one column.
    const int cols = std::max(1, std::min(int(tiles.size()), 2400 / cell_w));
    const int rows = int((tiles.size() + cols - 1) / cols);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * cell_w, rows * cell_h, 32, SDL_PIXELFORMAT_RGBA32);
    // A checkerboard shows transparency.
    for (int y = 0; y < sheet->h; y += 16)
        for (int x = 0; x < sheet->w; x += 16) {
            SDL_Rect r{x, y, 16, 16};
            bool dark = ((x / 16) + (y / 16)) % 2;
            SDL_FillRect(sheet, &r, SDL_MapRGB(sheet->format, dark ? 150 : 190, dark ? 150 : 190, dark ? 160 : 200));
        }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        int cx = int(i % cols) * cell_w + 5, cy = int(i / cols) * cell_h + 5;
        SDL_Rect dst{cx, cy, tiles[i]->w, tiles[i]->h};
        // Blending lets the checkerboard show through transparent pixels.
        SDL_SetSurfaceBlendMode(tiles[i], SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(tiles[i], nullptr, sheet, &dst);
        if (font) {
            SDL_Surface* label = TTF_RenderUTF8_Blended(font, names[i].c_str(), SDL_Color{0, 0, 0, 255});
            if (label) {
                // As cell_h is the tallest tile plus 26, the label starts 2 pixels below that
                // tile's bottom, level across the row.
                SDL_Rect ld{cx, cy + cell_h - 24, label->w, label->h};
                SDL_BlitSurface(label, nullptr, sheet, &ld);
                SDL_FreeSurface(label);
            }
        }
        SDL_FreeSurface(tiles[i]);
    }
    int rc = IMG_SavePNG(sheet, argv[1]);
    SDL_FreeSurface(sheet);
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    return rc == 0 ? 0 : 1;
}
