package android.widget;

import android.content.Context;
import standin.Calls;

public class Toast {
    public static final int LENGTH_SHORT = 0;
    public static final int LENGTH_LONG = 1;

    public static Toast makeText(Context context, CharSequence text, int duration) {
        Calls.record("Toast.makeText", text, duration);
        return new Toast();
    }

    public void show() {
        Calls.record("Toast.show");
    }
}
