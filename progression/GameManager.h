#pragma once
// The level controller of the gameplay scene: sets the stored level up from its record, gives
// the player a two-second briefing, then counts the tagged targets and runs the clock every
// frame until the level is won or lost.
//
// It keeps no list of living enemies: the active entities tagged "Enemy", "EnemyCar",
// "EnemyFly", "Key" and "Box" are the mission counters.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"
#include "progression/Levels.h"

#include <string>
#include <vector>

namespace tf {

class Text;
class World;
class AudioSource;
class SoundManager;

class GameManager : public Component {
  public:
    // The tutorial and the transformation controller are named by the entity that carries
    // them, so that the level controller needs neither the frontend's nor the player's code.
    EntityRef tutorialManager;
    int score = 0;                                  // not used
    static inline GameManager* _instance = nullptr; // never assigned: nothing relies on it
    int currentLevel = 0;
    std::vector<Levels> levels;
    std::vector<EntityRef> _Robots;
    std::vector<EntityRef> _Cars;
    std::vector<EntityRef> _FlyingCar;
    std::vector<EntityRef> _key;
    std::vector<EntityRef> _Box;
    std::vector<EntityRef> _ExtraObjects;
    std::vector<EntityRef> gamePlayRobots;
    std::vector<EntityRef> gamePlayAiCars;
    std::vector<EntityRef> gamePlayAiFly;
    std::vector<EntityRef> gamePlaykey;
    std::vector<EntityRef> gamePlayBox;
    bool isTime = false; // nothing reads it
    bool isKey = false;
    bool isBox = false;
    bool winlost = false; // true while the mission is not evaluated
    bool KeyBoxShow = false;
    bool isExtraObject = false;
    float maxTime = 0;
    EntityRef _levelComplete;
    EntityRef _levelFail;
    EntityRef _levelPause;
    std::vector<EntityRef> playerUI;
    EntityRef MapCircle;
    EntityRef PauseButton;
    EntityRef RoboPlayer; // not used
    EntityRef KeyOrBoxPanel;
    EntityRef rewardButton;
    EntityRef HealthBar;
    Ref<AudioSource> audioSource;
    Ref<AudioSource> backgroundMusic;
    std::string gameWin;  // clip name
    std::string gameLost; // clip name
    int panelNumber = 0;
    Ref<Text> missionText;
    Ref<Text> gameplayTimer;
    Ref<Text> ingamemissionstatement;
    Ref<Text> ingamemissionstatement1;
    Ref<Text> ingamemissionstatement2;
    Ref<Text> scoreLevel;
    Ref<Text> robos;
    Ref<Text> hovers;
    Ref<Text> flyings;
    Ref<Text> Hrobos;
    Ref<Text> Hhovers;
    Ref<Text> Hflyings;
    Ref<Text> Frobos;
    Ref<Text> Fhovers;
    Ref<Text> Fflyings;
    Ref<SoundManager> soundManager;
    EntityRef transformObject;
    int maxRobo = 0;
    int maxCars = 0;
    int maxFly = 0;

    /// The slot behind the game's static accessor; always null.
    static GameManager* Instance() { return _instance; }

    /// Starts the mission evaluation (a delayed call 2 s after the set-up).
    void StartGame();
    /// One evaluation of the mission: the clock first, then the targets.
    void GameCondition();
    /// Hides the key/box notice (a delayed call 3 s after it shows).
    void KeyBoxPanelOff();
    void setPanle(int panel);
    // The level's outcome, pause and the buttons that leave the level
    // (GameManagerOutcome.cpp).
    /// Win: pays 500, records progress, shows the win panel and freezes the game.
    void GameComplete();
    /// Loss: shows the loss panel and freezes the game; the enemy robots left vanish.
    void GameLost();
    /// The player's robot was destroyed: the level is lost as when the clock runs out.
    void PlayerDied();
    /// The pause button: silence, then GamePause.
    void onPAuse();
    /// Shows the pause panel and slows time to 0.0001.
    void GamePause();
    /// The pause panel's resume: play goes on with the panel of the current form.
    void onResume();
    /// The win panel's double-cash button: plays the primary rewarded video for 500 more.
    void onDoubleCash();
    /// The advert controller's confirmation once the double-cash reward is paid.
    void showGivenReward();
    void onHome();
    void onRestart();
    void onPauseHome();
    void onPauseRestart();
    /// Stores the next level (already raised by the win) and plays it.
    void onNext();
    /// True while the player's robot form (element 0 of the transformation controller's
    /// RobotObjects) is active in the scene.
    bool robotFormActive() const;

    /// The first problem in the authored data (level records and the entity arrays they
    /// index), naming the level and the array; empty when the content can be played.
    static std::string validate(const GameManager& manager);
    /// The check scenes are loaded with: validate's, except that a controller without level
    /// records passes (it says so when it starts), so that tool and test scenes can carry one.
    static std::string validateRecords(const GameManager& manager);

    /// Set-up, when the controller first becomes active.
    void start() override;

    /// The level this run plays, resolved from the stored "currentLevel" at the first ask
    /// (as the scene's parts start) and kept for the scene: a win moves `currentLevel` on,
    /// not this.
    int runLevel();
    /// The run's level as the scene's level controller resolves it; the stored value as it
    /// is in a scene without one.
    static int runLevelOf(World& world);
    /// Every frame, also while paused or decided: evaluation, clock and counter labels.
    void update() override;

  private:
    int runLevel_ = 0; // 0 until resolved
    void refreshTagLists();
    bool enemiesLeft() const;
    void win();
    void lose();
    void writeLabels();
    std::string summaryText_;
    void hideControlPanels();
    /// Time scale 1, the scene load, then the adverts of the way out.
    void leaveTo(int scene, bool interstitial, bool topBanner);
};

} // namespace tf
