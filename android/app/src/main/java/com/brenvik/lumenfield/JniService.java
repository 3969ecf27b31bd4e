package com.brenvik.lumenfield;

import android.app.Activity;
import android.content.Context;
import android.widget.Toast;

/**
 * The host's service object that the game makes through JNI (one per session). The game's
 * native thread cannot make the Runnable a toast needs, so the hop to the UI thread is here.
 */
public class JniService {
    public JniService() {
    }

    /** Shows a toast of the text on the activity's UI thread. */
    public void showToast(Activity activity, final Context context, final CharSequence text,
            final int duration) {
        activity.runOnUiThread(new Runnable() {
            @Override
            public void run() {
                Toast.makeText(context, text, duration).show();
            }
        });
    }
}
