package com.brenvik.lumenfield;

/** The ad bridge of a build without an ad network: no ad is ever ready or shown. */
public final class NoAdBridge implements AdBridge {
    @Override
    public boolean isVideoReady() {
        return false;
    }

    @Override
    public void showAd(String placeId, Listener listener) {
        // Nothing can be shown, so the game hears at once that the ad failed.
        if (listener != null) {
            listener.onAdEnded(FAILED);
        }
    }

    @Override
    public void closeAd(String placeId) {
    }
}
