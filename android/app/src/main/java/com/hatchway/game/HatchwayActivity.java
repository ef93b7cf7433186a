package com.hatchway.game;

import org.libsdl.app.SDLActivity;

/** SDL's activity, loading SDL2 and the game (libmain.so, whose SDL_main runs the game). */
public class HatchwayActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "c++_shared", "main"};
    }
}
