#pragma once
// What a rewarded-video listener answers. The advertising SDK calls these on its own thread (while Zorbix
// holds the listener slot's lock), so a listener only sets flags here and leaves scene work to the game loop.
// The slot never owns the listener, and nothing deletes a listener through this interface.
class ZorbixRewardListener {
  public:
    // A rewarded video is ready to be shown.
    virtual void onRewardAdLoaded() = 0;
    // No rewarded video could be loaded.
    virtual void onRewardAdFailedToLoad() = 0;
    // The child watched the video to its end: the reward is earned.
    virtual void onUserEarnedReward() = 0;

  protected:
    ~ZorbixRewardListener() = default;
};
