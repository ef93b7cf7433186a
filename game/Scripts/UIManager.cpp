/*
 * Drives the level's display and its panels from the GameManager on the same object. OnCreate
 * keeps the starting goal in target; OnFrame then refreshes the heat meter, coins and counters,
 * and swaps the run's objects for the delivery counter when levelPhase becomes 1. The panels share
 * PopUp, and pauseStop_ holds the pop-up whose end stops time, so the ways out of a pause have to
 * deal with it. Restart and NextLevel pass their scene change to the ads manager as a callback, or
 * run it at once when there is none.
 */
#include "Scripts/UIManager.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "GameConstants.h"
#include "MultiplePluginAds/MultipleAdsManager.h"
#include "Scenes/LevelManager.h"
#include "Scripts/GameManager.h"
#include "Scripts/PlayerManager.h"
#include "Scripts/SoundManagerScript.h"
#include "engine/core/World.h"

namespace {
// A zero-based index, so the carrier needs at least five children for its win object to be shown.
constexpr int kCarrierWinChild = 4;
// The truck holds two children of its own before any bird is delivered.
constexpr int kTruckOwnChildren = 2;
// The needle turns 150 degrees per unit of straggle ratio, at most 270.
constexpr float kDegreesPerRatio = 150;
constexpr float kMaxHeat = 270;
constexpr double kNeedleLag = 0.1;
// PopUp grows a panel's body between these two scales; the second is the size at which it stays.
constexpr float kPopUpFrom = 0.01f;
constexpr float kPopUpTo = 0.07f;
constexpr double kPopUpTime = 0.15;
constexpr double kWinPanelDelay = 1;
// The goal caption stays a moment as the run starts, then fades.
constexpr double kGoalShown = 1.2;
constexpr double kGoalFade = 0.6;

// Equal to the bit, so that a kept result is the very one worked out again (0 and -0 differ).
template <class T>
bool SameBits(const T& a, const T& b) {
    // Compares raw memory, so T must be a plain value type, and any padding bytes in it would
    // count as a difference.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Only a count of exactly 1 gives the singular: 0 and 2 both give "ducks" or "chickens".
std::string BirdName(TaskType kind, int count) {
    const char* name = kind == TaskType::duck ? "duck" : "chicken";
    return std::string(name) + (count == 1 ? "" : "s");
}

std::string Upper(std::string s) {
    // Changes the letters a to z alone; other characters pass through as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
}  // namespace

void UIManager::OnCreate() {
    // Read before ShowGoal, which prints it. It stays at the starting goal, while OnFrame copies
    // the current levelGoalAmount into amnt.
    if (const auto* game = GetComponent<GameManager>()) target = game->levelGoalAmount;
    hw::GameObject* truckObject = FindWithTag("Truck");
    truck = truckObject ? truckObject->Handle() : hw::ObjectRef();
    // A level scene always starts with time running, also when it was loaded from the pause.
    if (Time().TimeScale() == 0.0) Time().SetTimeScale(1.0);
    InitializeLevelText();
    ShowGoal();
}

void UIManager::OnFrame() {
    UpdateHeatMeterUI();
    const auto* game = GetComponent<GameManager>();
    if (!game) return;
    if (coinstext) coinstext->SetText(std::to_string(game->coins));
    amnt = game->levelGoalAmount;
    // The goal amount can drop below zero; the counter then reads 0.
    if (taskText) taskText->SetText(amnt < 0 ? "0" : std::to_string(amnt));
    if (game->levelPhase != 1) return;
    for (const hw::ObjectRef& o : runPhaseObjects)
        if (o && o->ActiveSelf()) o->SetActive(false);
    if (!truck || !phase2TaskObj) return;
    // Birds still to deliver. With a target of 10 and 5 children on the truck, 3 of them are
    // birds, and 10 - 5 + 2 leaves 7.
    const int left = target - truck->ChildCount() + kTruckOwnChildren;
    if (phase2TaskObj->ChildCount() > 0)
        if (auto* label = phase2TaskObj->Child(0)->Get<hw::Text>())
            label->SetText(std::to_string(left));
    // Hidden once nothing is left to deliver, but only while the truck is active; with an inactive
    // truck the counter stays up whatever the number.
    phase2TaskObj->SetActive(!(left <= 0 && truck->ActiveSelf()));
}

void UIManager::OnApplicationPause(bool paused) {
    // Coming back to the foreground does nothing here, so the panel stays until the player
    // resumes.
    if (paused) Pause();
}

// Aims the needle at the flock's straggle ratio. A ratio of 1.2 gives 180 degrees and an end angle
// of -180; a ratio of 2 gives 300, which is cut to -270. Without a flock the heat is 0.
void UIManager::UpdateHeatMeterUI() {
    if (!heatMeterObj || !heatMeter) return;
    const auto* game = GetComponent<GameManager>();
    if (game && game->levelPhase == 1 && heatMeterObj->ActiveSelf()) {
        heatMeterObj->SetActive(false);
        return;
    }
    if (!heatMeterObj->ActiveSelf()) return;
    float heat = 0;
    if (hw::GameObject* group = FindWithTag("Player"))
        if (const auto* flock = group->Get<PlayerManager>())
            heat = kDegreesPerRatio * flock->GetFarthestThreshold();
    // The needle turns with the object that carries this manager: its rotation, in degrees,
    // is added to the heat before the limit. Unrotated, the end angle is -min(heat, 270).
    const hw::Quat turn = Object().Rotation();
    // The two conversions between quaternion and angles are redone only when their input has
    // changed. needleKept_ is false until the first pass has filled the kept values, so that pass
    // works out both.
    if (!needleKept_ || !SameBits(turn, carrierTurn_)) {
        carrierTurn_ = turn;
        carrierAngles_ = hw::EulerFromQuat(turn);
    }
    const hw::Vec3 carrier = carrierAngles_;
    const float end = -std::min(heat + carrier.z, kMaxHeat);
    const hw::Vec3 aim(carrier.x, carrier.y, end);
    if (!needleKept_ || !SameBits(aim, needleAim_)) {
        needleAim_ = aim;
        needleTurn_ = hw::QuatFromEuler(aim);
    }
    needleKept_ = true;
    // The previous frame's turn may still be running, and two tweens would pull the needle at
    // once. Restarting a short turn every frame makes the needle trail its aim smoothly.
    if (heatMeterTween.IsActive()) heatMeterTween.Kill();
    heatMeterTween = Tweens().RotateTo(*heatMeter, needleTurn_, kNeedleLag);
}

void UIManager::GameOver() {
    PlaySound(Sfx::kLose);
    if (gameOverPanel) PopUp(*gameOverPanel);
}

void UIManager::GameWin() {
    PlaySound(Sfx::kWin);
    if (hw::GameObject* carrier = FindWithTag("PlayerChar"))
        if (carrier->ChildCount() > kCarrierWinChild)
            carrier->Child(kCarrierWinChild)->SetActive(true);
    // Leaves the carrier's win object in view for a second before the panel appears.
    Invoke("GameWinRoutine", kWinPanelDelay);
}

void UIManager::GameWinRoutine() {
    if (winPanel) PopUp(*winPanel);
}

void UIManager::Pause() {
    if (!pausePanel) return;
    // Already paused (the game sent to the background with the panel up): the card stays as it
    // is. Popped up again it would start from its smallest size, with time stopped for good.
    if (pausePanel->ActiveSelf()) return;
    if (pauseStop_.IsActive()) pauseStop_.Kill();
    pauseStop_ = PopUp(*pausePanel);
    hw::GameTime& time = Time();
    // Time stops only when the pop-up has ended; stopped at once, the card would stay at its
    // smallest scale.
    pauseStop_.OnComplete([&time] { time.SetTimeScale(0.0); });
}

void UIManager::Resume() {
    // A Resume before the pop-up has finished must not let its completion stop time later.
    if (pauseStop_.IsActive()) pauseStop_.Kill();
    if (pausePanel) {
        Tweens().PauseAll(*pausePanel);
        pausePanel->SetActive(false);
    }
    Time().SetTimeScale(1.0);
}

void UIManager::Restart() {
    // The ads manager may call back after this manager has gone with its scene, so the callback
    // holds a reference it can test, not a bare this.
    hw::Ref<UIManager> self = Handle<UIManager>();
    auto then = [self] {
        if (self) self->RestartWithoutAds();
    };
    if (auto& ads = MultipleAdsManager::Instance(GetWorld()))
        ads->InterstitialAds(then);
    else
        then();
}

void UIManager::RestartWithoutAds() {
    // The time scale is left alone here: OnCreate in the reloaded scene sets it back to 1 if a
    // pause had stopped it.
    GetWorld().LoadScene(GetWorld().ActiveSceneIndex());
}

void UIManager::NextLevel() {
    hw::Ref<UIManager> self = Handle<UIManager>();
    auto then = [self] {
        if (self) self->NextLevelWithOutAds();
    };
    if (auto& ads = MultipleAdsManager::Instance(GetWorld()))
        ads->InterstitialAds(then);
    else
        then();
}

void UIManager::NextLevelWithOutAds() {
    // Comes before the scene change because RecordFinish takes the finished level from the active
    // scene's index. The player goes to the level selection, not straight into another level.
    RecordFinish();
    LeaveLevel(BuildIndex::kLevelSelect);
}

void UIManager::RecordFinish() {
    const int level = BuildIndex::LevelOf(GetWorld().ActiveSceneIndex());
    // A missing level manager costs only the record: the warning is logged and the caller still
    // leaves the level.
    if (auto& levels = LevelManager::Instance(GetWorld()))
        levels->UnlockedLevels(level);
    else
        GetLog().Warning("no level manager to record the finish of level " + std::to_string(level));
}

void UIManager::MainMenu() {
    LeaveLevel(BuildIndex::kMainMenu);
}

void UIManager::InitializeLevelText() {
    if (!levelText) return;
    // The caption reads the level's number, not its scene's.
    const int level = BuildIndex::LevelOf(GetWorld().ActiveSceneIndex());
    levelText->SetText("LEVEL " + std::to_string(level));
}

// Returns the growth tween so that Pause can hang its time stop on it. A panel without children
// appears at once and gives an empty handle.
hw::TweenHandle UIManager::PopUp(hw::GameObject& panel) {
    hw::GameObject* body = panel.ChildCount() > 0 ? panel.Child(0) : nullptr;
    // Shrunk before the panel is activated, so it does not flash up at its earlier size.
    if (body) body->SetLocalScale(hw::Vec3(kPopUpFrom));
    panel.SetActive(true);
    GetWorld().GetTrace().Event("panel", {{"panel", panel.Name()}});
    return body ? Tweens().Scale(*body, kPopUpTo, kPopUpTime) : hw::TweenHandle();
}

void UIManager::PlaySound(int index) {
    if (hw::GameObject* soundObj = FindWithTag("SoundManager"))
        if (auto* sound = soundObj->Get<SoundManagerScript>()) sound->PlaySFXClip(index);
}

void UIManager::LeaveLevel(int buildIndex) {
    // Leaving from the pause panel: the front end's bar and tweens run on game time.
    if (pauseStop_.IsActive()) pauseStop_.Kill();
    Time().SetTimeScale(1.0);
    GetWorld().LoadScene(buildIndex);
}

void UIManager::ShowGoal() {
    const auto* game = GetComponent<GameManager>();
    if (!game) return;
    // The fixed 2 asks for the plural, giving "DUCKS" or "CHICKENS" whatever the goal.
    if (taskKindText) taskKindText->SetText(Upper(BirdName(game->taskType, 2)));
    if (!goalText) return;
    goalText->SetText("Raise " + std::to_string(target) + " " + BirdName(game->taskType, target));
    // Full opacity has to be set before FadeGoal, which fades from the alpha it finds.
    goalText->color.a = 1;
    goalText->Object().SetActive(true);
    StartRoutine(FadeGoal());
}

hw::Routine UIManager::FadeGoal() {
    co_await hw::WaitSeconds{kGoalShown};
    if (!goalText) co_return;
    // The tween's callbacks run after this routine has ended, so they hold their own reference and
    // test it each time. With 1.2 s shown and 0.6 s of fading, the caption is switched off about
    // 1.8 s after the start.
    hw::Ref<hw::Text> text = goalText;
    Tweens()
        .Float(
            *goalText, [text] { return text ? text->color.a : 0.0f; },
            [text](float a) {
                if (text) text->color.a = a;
            },
            0.0f, kGoalFade)
        .OnComplete([text] {
            if (text) text->Object().SetActive(false);
        });
}

// GameWin passes "GameWinRoutine" to Invoke as text, so a change of that name has to be made in
// both places; the compiler would not notice a mismatch.
void UIManager::Describe(hw::TypeBuilder<UIManager>& t) {
    t.Name("UIManager")
        .Field("heatMeter", &UIManager::heatMeter)
        .Field("heatMeterObj", &UIManager::heatMeterObj)
        .Field("coinstext", &UIManager::coinstext)
        .Field("taskText", &UIManager::taskText)
        .Field("levelText", &UIManager::levelText)
        .Field("phase2TaskObj", &UIManager::phase2TaskObj)
        .Field("gameOverPanel", &UIManager::gameOverPanel)
        .Field("winPanel", &UIManager::winPanel)
        .Field("pausePanel", &UIManager::pausePanel)
        .Field("amnt", &UIManager::amnt)
        .Field("truck", &UIManager::truck)
        .Field("target", &UIManager::target)
        .Field("goalText", &UIManager::goalText)
        .Field("taskKindText", &UIManager::taskKindText)
        .Field("runPhaseObjects", &UIManager::runPhaseObjects)
        .Method("UpdateHeatMeterUI", &UIManager::UpdateHeatMeterUI)
        .Method("GameOver", &UIManager::GameOver)
        .Method("GameWin", &UIManager::GameWin)
        .Method("GameWinRoutine", &UIManager::GameWinRoutine)
        .Method("Pause", &UIManager::Pause)
        .Method("Resume", &UIManager::Resume)
        .Method("Restart", &UIManager::Restart)
        .Method("RestartWithoutAds", &UIManager::RestartWithoutAds)
        .Method("NextLevel", &UIManager::NextLevel)
        .Method("NextLevelWithOutAds", &UIManager::NextLevelWithOutAds)
        .Method("MainMenu", &UIManager::MainMenu)
        .Method("InitializeLevelText", &UIManager::InitializeLevelText);
}

HW_REGISTER_COMPONENT(UIManager);
