package com.brenvik.lumenfield;

/**
 * The social service of a build without a games SDK: never signed in, every request answered
 * at once as failed, so the game keeps its own local scores.
 */
public final class NoSocialService implements SocialService {
    @Override
    public void authenticate(Answer answer) {
        answer.done(false);
    }

    @Override
    public boolean isAuthenticated() {
        return false;
    }

    @Override
    public void reportScore(long score, String leaderboardId, Answer answer) {
        answer.done(false);
    }

    @Override
    public void reportProgress(String achievementId, double progress, Answer answer) {
        answer.done(false);
    }

    @Override
    public void showAchievements() {
    }

    @Override
    public void showLeaderboard(String leaderboardId) {
    }
}
