#pragma once
// The home screen: the cash display, the music and sound toggles with the stored music
// setting, the settings and quit panels, three outside links, the free-cash video and a
// direct level start. Panels, toggles and labels are authored; this only switches them.
//
// The links' addresses are project settings ("links": "privacy", "rateUs", "moreGames").
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class Toggle;
class Text;
class AudioSource;

class MenuManager : public Component {
  public:
    EntityRef _settings;
    EntityRef _exit;
    Ref<Toggle> sound;
    Ref<Toggle> music; // on: the menu music is muted
    Ref<AudioSource> soundSource;
    int Cash = 0; // as read at set-up; not used afterwards
    Ref<Text> cashText;

    /// The sound toggle changed: a diagnostic line only.
    void onSoundMute(EntityRef toggle);
    /// The music toggle changed: applies and stores the setting (it reads the music toggle).
    void onMusicMute(EntityRef toggle);
    void onSettings();
    void onSettingQuit();
    void onPrivacy();
    void onRateus();
    void onMore();
    void onExit();
    void onQuitYes();
    void onQuitNo();
    /// The free-cash button: a rewarded video of the video network, when one is ready.
    void onGetReward();
    /// Starts level `a` directly.
    void LevelOne(int a);
    void mainLockOff() {}

    void start() override;
    void update() override;

  private:
    void openLink(const std::string& name);
};

} // namespace tf
