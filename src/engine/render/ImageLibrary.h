#pragma once
// SDL2_image, opened at its first use (a JPEG to decode, a picture to encode)
// rather than at process start: the TIFF, WebP and JPEG libraries it pulls in
// are some seven libraries that the start has no use for, since PNGs, the
// app's own pictures, are decoded with libpng directly (ImageCodec.cpp).
#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace Engine::SdlImage {

// Every SDL2_image function the engine calls.
#define LUMO_SDL_IMAGE_FUNCTIONS(X) X(IMG_Init) X(IMG_Load_RW) X(IMG_SavePNG_RW) X(IMG_SaveJPG_RW)

struct Api {
#define LUMO_SDL_IMAGE_POINTER(name) decltype(&::name) name = nullptr;
    LUMO_SDL_IMAGE_FUNCTIONS(LUMO_SDL_IMAGE_POINTER)
#undef LUMO_SDL_IMAGE_POINTER
};

// Opens the library (and initialises its PNG and JPEG support), once; later
// calls answer the same. Null, with `error` set, when it cannot be opened.
const Api* Load(std::string* error);

}  // namespace Engine::SdlImage
