#pragma once
// The game's shared state: plain process-wide variables that every scene reads and writes on the game-loop
// thread (isVideoComplete and the reward listener slot of Zorbix are the only ones another thread touches).
// The persistent part lives in the key-value store; the launch step loads it into these variables.
#include <atomic>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {
class SkeletonAnimation;
}

class CoinManage;
class Hand_Indication;
class RZ_Setting_Panel;
class DailyChallenge;

// ---- Navigation and settings ----

// The current game, 1 to 15 (the numbering of createLevelScene).
extern int which_level;
// The number of games; the game lists' loop bound.
extern const int MaxLevel;
// Layout of the next settings panel built: 0 row top left, 1 column left, 2 row top right, 3 column right.
extern int how_open;
// While true every settings panel built takes the left-column layout 150 design units lower.
extern bool ad_upside;
// Music on (1, volume 0.2) or off (0); not stored.
extern int isMusic;
// Sound effects on (1, volume 1) or off (0); not stored.
extern int isVocal;
// The quit popup is on top (set when the settings panel pushes it, cleared by its Back-key handler).
extern bool isExitPopupVisible;

// ---- Device profile ----

// The wide-screen profile: true unless the frame is one of six 4:3 tablet sizes.
extern bool isIphon5;
// Horizontal offset of head-up items at the screen edges (design units); 130 after the launch step.
extern int I5Width;
// The frame height in pixels read at launch before the design resolution is set.
extern float Device_Resosultion_Height;

// ---- Progress ----

// The coin balance in memory; the store key "TotalCoin" holds the same value.
extern int TotalCoin;
// Score of the running booth round.
extern int TargetValue;
// Play count of each game, entries 1 to 15; a copy of the store keys "LevelPlay%d".
extern int LevelValue[40];
// Park-map unlock flags, entries 1 to 15; a copy of the store keys "islevel%d".
extern int islevelOpen[20];
// Food-truck recipe unlocks, entries 1 to 4 (1 the pizza, 2 the poke bowl); the store keys
// "FoodItemUnlock%d".
extern bool FoodItemUnlock[20];

// ---- Scene state shared between screens ----

// The ball throw's level and endless-mode flag.
extern int BallThrowLevelNo;
extern int IsEndlessBallThrow;
// 1 while the daily-reward popup is shown.
extern int isDaily_Popup;
// A rewarded video has paid out and the shop has not yet added its coins (set on the SDK's thread).
extern std::atomic<bool> isVideoComplete;
// The app has been started before (set by the first loading screen).
extern bool RateUsManage;
// Position of the icon advertisement within one build step (design units).
extern float StoreiconadX;
extern float StoreiconadY;
// Park-map navigation state.
extern bool is_from_main;
extern bool isFirstLoding;
extern eng::Vec2 MapMaintain;
// The food truck's recipe (1 cupcake, 2 burger meal, 3 pizza, 4 poke bowl), finished steps, vegetables cut so
// far and the vegetable to cut.
extern int FoodId;
extern int FoodTaskCount;
extern int VagitableCutCount;
extern int WhichVagitable;
// The dish on each serving plate of the food truck, entries 1 to 3; 0 for an empty plate.
extern int PlateId[20];
// The cone stall's order choices (entry 1 the cone type 1 to 5, entry 2 the soft-serve flavour box).
extern int QV_IceCream_Cone_MainTain[10];
// Order difficulty of the cone and juice stalls.
extern int level_for_IG_Counter;
// The fruit kind, 1 to 5, taken from the juice stall's fridge.
extern int which_fruit_fridge;

// The start-up skeletons by name, each retained for the whole run. An entry whose files failed to load holds
// an inert renderer: reach the entries through loadedCharacterSkeleton (CharacterSkeleCache.h).
extern std::map<std::string, eng::RefPtr<eng::SkeletonAnimation>> CharacterSkeleRendererCache;

// ---- Configuration ----

// Class path of the app's Java activity (BridgeClass, AdSponsor).
extern const char* AppActivityClassName;
// Class path of the advertising SDK's Java bridge class (Zorbix).
extern const char* ZorbixBridgeClassName;

// ---- Per-scene layer pointers ----
// Written by the scene's build step just after the layer is created; read only by that scene's own methods;
// they do not own the layer. A dying scene clears a pointer only through clearLayerPointer, because a new
// instance of the same scene (Replay) has already written its own layer there.

// Sets `slot` to null only when it still points at `mine`.
template <class T>
void clearLayerPointer(T*& slot, const T* mine) {
    if (slot == mine) slot = nullptr;
}

extern RZ_Setting_Panel* Setting_Coin_Earn;
extern Hand_Indication* Hand_Coin_Earn;
extern CoinManage* Coin_Earn_View;
extern RZ_Setting_Panel* Setting_Duck_Game;
extern Hand_Indication* Hand_Duck_Game;
extern CoinManage* CoinObj_Duck_Game;
extern RZ_Setting_Panel* Setting_fish_view;
extern Hand_Indication* Hand_Fish_Game;
extern CoinManage* CoinObj_Fish_Game;
extern RZ_Setting_Panel* Air_Hockey_btn;
extern Hand_Indication* Air_Hockey_Hand;
extern CoinManage* Air_Hockey_Coin;
extern RZ_Setting_Panel* BallThroow_setting;
extern Hand_Indication* BallThrow_Hitn;
extern CoinManage* CoinObj_BallThrow;
extern RZ_Setting_Panel* HummerHit_setting;
extern Hand_Indication* HummerHit_hint;
extern CoinManage* CoinObj_HummerHit;
extern RZ_Setting_Panel* setting_basket;
extern Hand_Indication* hnd_BasketBallView;
extern CoinManage* CM_BasketBallView;
extern RZ_Setting_Panel* RZ_BallThrow_setting;
extern Hand_Indication* hnd_BuckettBallView;
extern CoinManage* CM_BucketBallView;
extern RZ_Setting_Panel* RZ_CAR_Setting;
extern Hand_Indication* hnd_CarRaceView;
extern CoinManage* CM_CarRaceView;
extern RZ_Setting_Panel* RZ_TOY_Setting;
extern Hand_Indication* hnd_ToyView;
extern CoinManage* CM_ToyView;
extern RZ_Setting_Panel* Setting_Panel_QV_IceCream;
extern Hand_Indication* Hand_QV_IceCream_Cone_Serve;
extern CoinManage* Coin_QV_IceCream;
extern RZ_Setting_Panel* Setting_Panel_Gola;
extern Hand_Indication* Hand_Gola_Machine;
extern RZ_Setting_Panel* Setting_Panel_Softy;
extern Hand_Indication* Hand_Softy_Machine;
extern RZ_Setting_Panel* Setting_Panel_Juice_View;
extern Hand_Indication* Hand_Juice_View;
extern CoinManage* Coin_Juice_View;
extern RZ_Setting_Panel* FuritCutting_setting;
extern Hand_Indication* FruitCutting_hint;
extern RZ_Setting_Panel* CandyView_setting;
extern Hand_Indication* CottonCandy_hint;
extern CoinManage* CoinObj_Cottoncandy;
extern RZ_Setting_Panel* Popcorn_setting;
extern Hand_Indication* Popcorn_hint;
extern CoinManage* CoinObj_Popcorn;
extern RZ_Setting_Panel* FoodTruckMain_setting;
extern Hand_Indication* FoodTruckMain_hint;
extern CoinManage* FoodTruckMain_CoinObj;
extern RZ_Setting_Panel* Setting_Cupcake;
extern Hand_Indication* Hand_Cupcake;
extern RZ_Setting_Panel* CupCakeOwnView_Setting;
extern Hand_Indication* CupCakeOwnView_hint;
extern RZ_Setting_Panel* CupCake_Decorate_Setting;
extern Hand_Indication* CupCake_Decorate_hint;
extern RZ_Setting_Panel* French_PotatoCut_Setting;
extern Hand_Indication* French_PotatoCut_hint;
extern RZ_Setting_Panel* FrenchFry_Fry_Setting;
extern Hand_Indication* FrenchFry_Fry_hint;
extern RZ_Setting_Panel* Burger_Macking_Setting;
extern Hand_Indication* Burger_Macking_hint;
extern RZ_Setting_Panel* Burger_own_setting;
extern Hand_Indication* Burger_own_hint;
extern RZ_Setting_Panel* VagitableCutting_setting;
extern Hand_Indication* VagitableCut_hint;
extern RZ_Setting_Panel* Pizza_stove_setting;
extern Hand_Indication* Pizza_stove_hint;
extern RZ_Setting_Panel* Pizza_Bread_Macking_Setting;
extern Hand_Indication* Pizza_Bread_Macking_hint;
extern RZ_Setting_Panel* Pizza_RD_Setting;
extern Hand_Indication* Pizza_RD_hint;
extern RZ_Setting_Panel* OwnView_Setting;
extern Hand_Indication* OwnView_hint;
extern RZ_Setting_Panel* Poke_stove_Setting;
extern Hand_Indication* Poke_stove_hint;
extern RZ_Setting_Panel* PokeBowl_Decorate_Setting;
extern Hand_Indication* PokeBowl_Decorate_hint;
extern RZ_Setting_Panel* PokeBowl_OwnView_Setting;
extern Hand_Indication* PokeBowl_OwnView_Hint;
extern Hand_Indication* CoinPut_hint;
extern CoinManage* CoinObj_CoinPut;
extern CoinManage* DailyChallange_CoinObj;
extern CoinManage* Coin_purchase;
extern CoinManage* Coin_level;
// The main menu's daily-reward layer.
extern DailyChallenge* DC;

// ---- Whole-state operations ----

// Puts every variable above back to its value at process start, empties the skeleton cache and starts the
// coin count (CoinCount.h) again (tests simulating a new start of the app).
void resetGlobals();
// Writes the globals into the state dump's "globals" object.
void dumpGlobals(nlohmann::json& out);

// ---- Setting a global by name (the runner's --global) ----

// Sets the integer or boolean global `name` from `value`; `index` picks the entry of an array global (-1 for
// a plain one). An integer is decimal digits with an optional sign; a boolean is true, false, 1 or 0. False,
// changing nothing, with one line naming the fault and listing what is known in `error`, for an unknown
// name, a missing, stray or out-of-range index, or a bad value. The arrays take the entries the game uses.
bool setGlobalByName(const std::string& name, int index, const std::string& value, std::string& error);
// What setGlobalByName knows: "which_level (int), ..., LevelValue[1..15] (int), ...".
std::string settableGlobalNames();
