package android.net;

import android.os.Parcelable;
import standin.Calls;

public class Uri implements Parcelable {
    private final String text;

    private Uri(String text) {
        this.text = text;
    }

    public static Uri parse(String text) {
        Calls.record("Uri.parse", text);
        return new Uri(text);
    }

    @Override
    public String toString() {
        return text;
    }
}
