#pragma once
// Air hockey (game 9): a table seen from above, the child's mallet on the right half, the computer's on the
// left and a puck between them, on a Box2D world of the booth's own (zero gravity, 32 design units to the
// metre, stepped every frame by the frame's time with one velocity and one position iteration). After
// paying 5 coins (the insert-coin scene comes without a fade and there is no countdown) the child drags the
// mallet through a mouse joint for a two-minute match; the computer chases the puck in its half and strikes
// it. A puck in the computer's goal mouth scores for the child, one past the child's end for the computer;
// after each goal the pieces go back to their places. At the end the result popup shows a win (one coin paid
// per goal of the child), a loss or a draw. Of the booth round (BoothRound.h) it keeps the shared layers, the
// coin board and the result popup.
#include <box2d/box2d.h>

#include <memory>

#include "engine/core/scene.h"
#include "game/booths/BoothRound.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Label;
class Sprite;
struct Touch;
}  // namespace eng

class Air_Hockey : public ScreenBase {
  public:
    // Design units per metre.
    static constexpr float kPtm = 32.0f;
    // The shape file and its two bodies.
    static const char* const kShapeFile;
    static const char* const kTableShape;
    static const char* const kUpperPartShape;
    // Where the mallets and the puck start (design units).
    static const eng::Vec2 kUserStart, kComputerStart, kPuckStart;
    // Seconds of a match, and the coin board's states: unpaid, paid (waiting for the insert-coin scene),
    // playing.
    static constexpr int kMatchSeconds = 120;
    static constexpr int kUnpaid = 255, kPaid = 254, kPlaying = 253;
    // The mouse joints' frequency (Hz) and damping ratio, and the drag's pull per kilogram of the mallet.
    static constexpr float kJointHertz = 5.0f, kJointDamping = 0.7f, kDragForcePerKg = 1200.0f;
    // The computer: it moves while the puck is at or left of kComputerHalf (m), at kChase times the gap to
    // the puck (per second); a strike sends the puck at kStrikeSpeed (m/s) on both axes and pauses the
    // computer for kStrikePause seconds; every second serve it charges at kChargeSpeed (m/s).
    static constexpr float kComputerHalf = 15.0f, kChase = 7.0f;
    static constexpr float kStrikeSpeed = 50.0f, kStrikePause = 1.2f, kChargeSpeed = 100.0f;
    // Goals (m): the child's in the computer's mouth (x below kUserGoalX, y from kGoalBottom to kGoalTop),
    // the computer's at or right of kComputerGoalX.
    static constexpr float kUserGoalX = 4.0f, kGoalBottom = 10.0f, kGoalTop = 14.0f;
    static constexpr float kComputerGoalX = 29.0f;
    // Seconds between two hit sounds, from the board's pay to the match's start, and from a serve to the
    // input switch.
    static constexpr float kHitCooldown = 0.13f, kStartDelay = 0.5f, kServeInputDelay = 0.12f;

    // A plain scene (no engine physics world) holding one air-hockey booth.
    static eng::Scene* createScene();
    // Destroys the world with its bodies, fixtures and joints.
    ~Air_Hockey() override;
    bool init() override;

    // The table's three static bodies with their fixtures; the window's four edges; the mallets and the
    // puck with their bodies; the lights.
    void Table_Body_Create();
    void Ground_Body_Boundry();
    void Body_Create();
    void Light_Frame_Animation();

    // One frame: the hit sound, the world's step, the sprites following their bodies, the computer, its
    // strike and the goals.
    void update(float dt) override;
    // The match clock, once a second; the result at 0:00.
    void TimerMethod();
    void TimerMethod(float dt);
    void View_Complete_Check();
    // The match from its start: both scores 0, "2:00".
    void Replay_View();
    // The computer's strike.
    void Tool_Switch_Case();
    // A goal of the child / of the computer.
    void User_Goal();
    void PC_Goal();
    // Play stops after a goal; the pieces go back and the serve follows.
    void Common_Reset_Call();
    // "cheer sound.mp3" and a praise voice (no cooldown).
    using ScreenBase::appriciation;
    void appriciation() override;
    // Releases the grab as a lifted finger does, whatever the board's state.
    void End_Call();

    // The coin board, then the grab of the mallet; claims every touch.
    virtual bool onTouchBegan(eng::Touch* touch);
    // The mallet's pull follows the finger.
    virtual void onTouchMoved(eng::Touch* touch);
    // A lifted finger (or a touch the system cancels) lets the mallet go: it stops dead.
    virtual void onTouchEnded(eng::Touch* touch);

    // ---- State, for tests ----
    BoothRound& getRound() { return _round; }
    b2World* getWorld() const { return _world.get(); }
    b2Body* getTableBody() const { return _tableBody; }
    b2Body* getLineBody() const { return _lineBody; }
    b2Body* getUpperPartBody() const { return _upperPartBody; }
    b2Body* getGroundBody() const { return _groundBody; }
    b2Body* getUserBody() const { return _userBody; }
    b2Body* getComputerBody() const { return _computerBody; }
    b2Body* getPuckBody() const { return _puckBody; }
    b2MouseJoint* getDragJoint() const { return _dragJoint; }
    b2MouseJoint* getPuckLineJoint() const { return _puckLineJoint; }
    b2MouseJoint* getPuckUpperJoint() const { return _puckUpperJoint; }
    eng::Sprite* getUserMallet() const { return _userMallet; }
    eng::Sprite* getComputerMallet() const { return _computerMallet; }
    eng::Sprite* getPuck() const { return _puck; }
    eng::Sprite* getTable() const { return _table; }
    eng::Sprite* getUpperPart() const { return _upperPart; }
    eng::Sprite* getGoalMarker() const { return _goalMarker; }
    eng::Sprite* getStrikePause() const { return _strikePause; }
    eng::Sprite* getHitGuard() const { return _hitGuard; }
    eng::Label* getClockLabel() const { return _clockLabel; }
    eng::Label* getUserScoreLabel() const { return _userScoreLabel; }
    eng::Label* getComputerScoreLabel() const { return _computerScoreLabel; }
    int getUserScore() const { return _userScore; }
    int getComputerScore() const { return _computerScore; }
    int getSecondsLeft() const { return _secondsLeft; }
    int getServeCount() const { return _serveCount; }

  private:
    void startMatch();
    void serve();
    void releaseDrag();
    void hitSound();
    b2Body* makeBody(b2BodyType type, const eng::Vec2& at, eng::Sprite* sprite);
    b2Body* makeMallet(eng::Sprite* sprite, float density, float friction, float restitution);
    b2MouseJoint* makeMouseJoint(b2Body* from, b2Body* to, const b2Vec2& target, float maxForce,
                                 bool collide);

    BoothRound _round;
    std::unique_ptr<b2World> _world;
    b2Body* _tableBody = nullptr;
    b2Body* _lineBody = nullptr;
    b2Body* _upperPartBody = nullptr;
    b2Body* _groundBody = nullptr;
    b2Body* _userBody = nullptr;
    b2Body* _computerBody = nullptr;
    b2Body* _puckBody = nullptr;
    b2MouseJoint* _dragJoint = nullptr;
    b2MouseJoint* _puckLineJoint = nullptr;
    b2MouseJoint* _puckUpperJoint = nullptr;

    eng::Sprite* _strikePause = nullptr;  // the background
    eng::Sprite* _hitGuard = nullptr;     // the table's shadow
    eng::Sprite* _table = nullptr;
    eng::Sprite* _upperPart = nullptr;
    eng::Sprite* _lights = nullptr;
    eng::Sprite* _line = nullptr;
    eng::Sprite* _goalMarker = nullptr;
    eng::Sprite* _userMallet = nullptr;
    eng::Sprite* _computerMallet = nullptr;
    eng::Sprite* _puck = nullptr;
    eng::Label* _clockLabel = nullptr;
    eng::Label* _userScoreLabel = nullptr;
    eng::Label* _computerScoreLabel = nullptr;

    int _userScore = 0;
    int _computerScore = 0;
    int _secondsLeft = kMatchSeconds;
    int _serveCount = 1;
};
