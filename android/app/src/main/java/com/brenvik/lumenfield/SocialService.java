package com.brenvik.lumenfield;

/**
 * The host side of the game's social service (sign-in, leaderboards, achievements): a games
 * SDK's form implements it; builds without one use {@link NoSocialService}.
 */
public interface SocialService {
    /** Called back once per request with whether it succeeded. */
    interface Answer {
        void done(boolean success);
    }

    void authenticate(Answer answer);

    boolean isAuthenticated();

    void reportScore(long score, String leaderboardId, Answer answer);

    void reportProgress(String achievementId, double progress, Answer answer);

    void showAchievements();

    void showLeaderboard(String leaderboardId);
}
