package android.app;

import android.content.Context;
import android.content.Intent;
import android.os.Bundle;
import android.view.KeyEvent;
import standin.Calls;

public class Activity extends Context {
    private Intent intent;

    protected void onCreate(Bundle savedInstanceState) {
        Calls.record("Activity.onCreate");
    }

    public Intent getIntent() {
        return intent;
    }

    public void setIntent(Intent launch) {
        intent = launch;
    }

    /** The stand-in has one thread: the action runs at once, after being recorded. */
    public final void runOnUiThread(Runnable action) {
        Calls.record("Activity.runOnUiThread", action.getClass().getName());
        action.run();
    }

    public boolean dispatchKeyEvent(KeyEvent event) {
        Calls.record("Activity.dispatchKeyEvent", event.getKeyCode());
        return true;
    }
}
