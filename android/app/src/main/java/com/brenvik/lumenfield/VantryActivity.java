package com.brenvik.lumenfield;

import android.content.Intent;
import android.view.KeyEvent;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's own activity, told which libraries to load and which arguments
 * to pass, with the remote's keys put in the form the game reads.
 */
public class VantryActivity extends SDLActivity {
    /** Seconds on the tap-to-start screen before a TV launch starts the attract mode. */
    static final String ATTRACT_SECONDS = "30";

    @Override
    protected String[] getLibraries() {
        // The C++ runtime, SDL2 (shared, with its JNI entry points), then the game with the
        // other libraries linked in.
        return new String[] {"c++_shared", "SDL2", "main"};
    }

    @Override
    protected String getMainFunction() {
        // The game's entry is a plain main(); it does not rename itself to SDL_main.
        return "main";
    }

    @Override
    protected String[] getArguments() {
        return argumentsFor(getIntent());
    }

    /** A launch from the TV launcher turns on the attract mode; a phone launch does not. */
    static String[] argumentsFor(Intent launch) {
        if (launch != null && launch.hasCategory(Intent.CATEGORY_LEANBACK_LAUNCHER)) {
            return new String[] {"--attract", ATTRACT_SECONDS};
        }
        return new String[0];
    }

    @Override
    public boolean dispatchKeyEvent(KeyEvent event) {
        return super.dispatchKeyEvent(asGameKey(event));
    }

    /**
     * The back key reaches the game as Escape, so its menus go back instead of the activity
     * being closed; the d-pad's centre reaches it as Enter, its confirm key. Other keys,
     * the d-pad's arrows among them, pass as they are.
     */
    static KeyEvent asGameKey(KeyEvent event) {
        int code = event.getKeyCode();
        int mapped;
        if (code == KeyEvent.KEYCODE_BACK) {
            mapped = KeyEvent.KEYCODE_ESCAPE;
        } else if (code == KeyEvent.KEYCODE_DPAD_CENTER) {
            mapped = KeyEvent.KEYCODE_ENTER;
        } else {
            return event;
        }
        return new KeyEvent(event.getDownTime(), event.getEventTime(), event.getAction(), mapped,
                event.getRepeatCount(), event.getMetaState(), event.getDeviceId(),
                event.getScanCode(), event.getFlags(), event.getSource());
    }
}
