package org.libsdl.app;

import android.app.Activity;
import android.content.Context;
import standin.Calls;

public class SDLActivity extends Activity {
    private static final SDLActivity current = new SDLActivity();

    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    protected String getMainFunction() {
        return "SDL_main";
    }

    protected String[] getArguments() {
        return new String[0];
    }

    public static Context getContext() {
        Calls.record("SDLActivity.getContext");
        return current;
    }
}
