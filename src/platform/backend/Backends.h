#pragma once
// The real-time backends: an SDL window with OpenGL rendering, SDL input and SDL_mixer audio.
// Headless runs use none of these; everything else is shared.
