package com.brenvik.lumenfield;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;

/** Opens a web page (the store page, the privacy policy) in the device's browser. */
public final class UrlOpener {
    private UrlOpener() {
    }

    /** Returns an empty text when the page was handed over, else why not. */
    public static String open(Activity activity, String url) {
        Intent view = new Intent(Intent.ACTION_VIEW, Uri.parse(url));
        try {
            activity.startActivity(view);
            return "";
        } catch (ActivityNotFoundException e) {
            // A TV box often has no browser at all.
            return "no app on this device opens " + url;
        }
    }
}
