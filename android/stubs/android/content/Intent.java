package android.content;

import android.net.Uri;
import android.os.Parcelable;
import java.util.HashSet;
import java.util.Set;
import standin.Calls;

public class Intent implements Parcelable {
    public static final String ACTION_MAIN = "android.intent.action.MAIN";
    public static final String ACTION_SEND = "android.intent.action.SEND";
    public static final String ACTION_VIEW = "android.intent.action.VIEW";
    public static final String EXTRA_STREAM = "android.intent.extra.STREAM";
    public static final String EXTRA_TEXT = "android.intent.extra.TEXT";
    public static final String CATEGORY_LAUNCHER = "android.intent.category.LAUNCHER";
    public static final String CATEGORY_LEANBACK_LAUNCHER =
            "android.intent.category.LEANBACK_LAUNCHER";
    public static final int FLAG_GRANT_READ_URI_PERMISSION = 0x00000001;

    private final Set<String> categories = new HashSet<>();
    private String description = "intent";

    public Intent() {
        Calls.record("new Intent");
    }

    private Intent(Intent target) {
        description = "chooser of " + target;
    }

    public Intent(String action, Uri uri) {
        Calls.record("new Intent", action, uri);
    }

    public Intent setAction(String action) {
        Calls.record("Intent.setAction", action);
        return this;
    }

    public Intent setType(String type) {
        Calls.record("Intent.setType", type);
        return this;
    }

    public Intent putExtra(String name, Parcelable value) {
        Calls.record("Intent.putExtra", name, value);
        return this;
    }

    public Intent putExtra(String name, String value) {
        Calls.record("Intent.putExtra", name, value);
        return this;
    }

    public Intent addFlags(int flags) {
        Calls.record("Intent.addFlags", flags);
        return this;
    }

    public Intent addCategory(String category) {
        categories.add(category);
        return this;
    }

    public boolean hasCategory(String category) {
        return categories.contains(category);
    }

    public static Intent createChooser(Intent target, CharSequence title) {
        Calls.record("Intent.createChooser", target, title);
        return new Intent(target);
    }

    @Override
    public String toString() {
        return description;
    }
}
