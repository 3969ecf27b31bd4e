package com.brenvik.lumenfield;

/**
 * The host side of the game's ad bridge: a network SDK's form implements it; builds without
 * one use {@link NoAdBridge}. Placement ids are the game's "banner", "Interstitial", "Video".
 */
public interface AdBridge {
    /** How a shown ad ended, as the game's callback reads it. */
    int CLOSED = 0;
    int REWARDED = 1;
    int FAILED = 2;

    /** Called back once per shown ad, on the game's thread. */
    interface Listener {
        void onAdEnded(int status);
    }

    boolean isVideoReady();

    void showAd(String placeId, Listener listener);

    void closeAd(String placeId);
}
