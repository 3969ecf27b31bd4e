package android.util;

import standin.Calls;

public final class Log {
    private Log() {
    }

    public static int e(String tag, String message) {
        Calls.record("Log.e", tag, message);
        return 0;
    }
}
