/*
 * Defines the game's shared variables and the operations that treat them as a whole: reset, dump
 * to JSON and set by name. The layer pointers come from one macro list, expanded once each to
 * define, reset and dump them, so those three stay in step. The other variables are listed by hand
 * in each place, so a new one has to be added to its definition, to resetGlobals, to dumpGlobals
 * and, for an int or bool, to the settable table. Setting by name runs from the table lookup
 * through the index check and the parser to one write through a stored address.
 */
#include "game/app/Globals.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/skeleton/skeleton_animation.h"
#include "game/shared/CoinCount.h"

// The starting values from here down are repeated in resetGlobals; change both together, or a
// reset no longer matches a fresh process.
int which_level = 1;
const int MaxLevel = 15;
int how_open = 1;
bool ad_upside = false;
int isMusic = 1;
int isVocal = 1;
bool isExitPopupVisible = false;

bool isIphon5 = false;
int I5Width = 0;
float Device_Resosultion_Height = 0.0f;

int TotalCoin = 0;
int TargetValue = 0;
// The arrays are larger than the range in use: the dump and the settable table cover entries 1 to
// 15 here, so game n is entry n with no offset and entry 0 stays out of both.
int LevelValue[40] = {};
int islevelOpen[20] = {};
bool FoodItemUnlock[20] = {};

int BallThrowLevelNo = 0;
int IsEndlessBallThrow = 0;
int isDaily_Popup = 0;
// Atomic because another thread sets it while the game loop reads it.
std::atomic<bool> isVideoComplete{false};
bool RateUsManage = false;
float StoreiconadX = 0.0f;
float StoreiconadY = 0.0f;
bool is_from_main = false;
bool isFirstLoding = false;
eng::Vec2 MapMaintain;
int FoodId = 0;
int FoodTaskCount = 0;
int VagitableCutCount = 0;
int WhichVagitable = 0;
int PlateId[20] = {};
int QV_IceCream_Cone_MainTain[10] = {};
int level_for_IG_Counter = 0;
int which_fruit_fridge = 0;

std::map<std::string, eng::RefPtr<eng::SkeletonAnimation>> CharacterSkeleRendererCache;

const char* AppActivityClassName = "org/fairground/app/AppActivity";
const char* ZorbixBridgeClassName = "com/sdk/zorbix/ZorbixBridge";

// Every per-scene layer pointer, so that they are defined, reset and dumped from one list.
#define FG_LAYER_POINTERS(X)                         \
    X(RZ_Setting_Panel, Setting_Coin_Earn)           \
    X(Hand_Indication, Hand_Coin_Earn)               \
    X(CoinManage, Coin_Earn_View)                    \
    X(RZ_Setting_Panel, Setting_Duck_Game)           \
    X(Hand_Indication, Hand_Duck_Game)               \
    X(CoinManage, CoinObj_Duck_Game)                 \
    X(RZ_Setting_Panel, Setting_fish_view)           \
    X(Hand_Indication, Hand_Fish_Game)               \
    X(CoinManage, CoinObj_Fish_Game)                 \
    X(RZ_Setting_Panel, Air_Hockey_btn)              \
    X(Hand_Indication, Air_Hockey_Hand)              \
    X(CoinManage, Air_Hockey_Coin)                   \
    X(RZ_Setting_Panel, BallThroow_setting)          \
    X(Hand_Indication, BallThrow_Hitn)               \
    X(CoinManage, CoinObj_BallThrow)                 \
    X(RZ_Setting_Panel, HummerHit_setting)           \
    X(Hand_Indication, HummerHit_hint)               \
    X(CoinManage, CoinObj_HummerHit)                 \
    X(RZ_Setting_Panel, setting_basket)              \
    X(Hand_Indication, hnd_BasketBallView)           \
    X(CoinManage, CM_BasketBallView)                 \
    X(RZ_Setting_Panel, RZ_BallThrow_setting)        \
    X(Hand_Indication, hnd_BuckettBallView)          \
    X(CoinManage, CM_BucketBallView)                 \
    X(RZ_Setting_Panel, RZ_CAR_Setting)              \
    X(Hand_Indication, hnd_CarRaceView)              \
    X(CoinManage, CM_CarRaceView)                    \
    X(RZ_Setting_Panel, RZ_TOY_Setting)              \
    X(Hand_Indication, hnd_ToyView)                  \
    X(CoinManage, CM_ToyView)                        \
    X(RZ_Setting_Panel, Setting_Panel_QV_IceCream)   \
    X(Hand_Indication, Hand_QV_IceCream_Cone_Serve)  \
    X(CoinManage, Coin_QV_IceCream)                  \
    X(RZ_Setting_Panel, Setting_Panel_Gola)          \
    X(Hand_Indication, Hand_Gola_Machine)            \
    X(RZ_Setting_Panel, Setting_Panel_Softy)         \
    X(Hand_Indication, Hand_Softy_Machine)           \
    X(RZ_Setting_Panel, Setting_Panel_Juice_View)    \
    X(Hand_Indication, Hand_Juice_View)              \
    X(CoinManage, Coin_Juice_View)                   \
    X(RZ_Setting_Panel, FuritCutting_setting)        \
    X(Hand_Indication, FruitCutting_hint)            \
    X(RZ_Setting_Panel, CandyView_setting)           \
    X(Hand_Indication, CottonCandy_hint)             \
    X(CoinManage, CoinObj_Cottoncandy)               \
    X(RZ_Setting_Panel, Popcorn_setting)             \
    X(Hand_Indication, Popcorn_hint)                 \
    X(CoinManage, CoinObj_Popcorn)                   \
    X(RZ_Setting_Panel, FoodTruckMain_setting)       \
    X(Hand_Indication, FoodTruckMain_hint)           \
    X(CoinManage, FoodTruckMain_CoinObj)             \
    X(RZ_Setting_Panel, Setting_Cupcake)             \
    X(Hand_Indication, Hand_Cupcake)                 \
    X(RZ_Setting_Panel, CupCakeOwnView_Setting)      \
    X(Hand_Indication, CupCakeOwnView_hint)          \
    X(RZ_Setting_Panel, CupCake_Decorate_Setting)    \
    X(Hand_Indication, CupCake_Decorate_hint)        \
    X(RZ_Setting_Panel, French_PotatoCut_Setting)    \
    X(Hand_Indication, French_PotatoCut_hint)        \
    X(RZ_Setting_Panel, FrenchFry_Fry_Setting)       \
    X(Hand_Indication, FrenchFry_Fry_hint)           \
    X(RZ_Setting_Panel, Burger_Macking_Setting)      \
    X(Hand_Indication, Burger_Macking_hint)          \
    X(RZ_Setting_Panel, Burger_own_setting)          \
    X(Hand_Indication, Burger_own_hint)              \
    X(RZ_Setting_Panel, VagitableCutting_setting)    \
    X(Hand_Indication, VagitableCut_hint)            \
    X(RZ_Setting_Panel, Pizza_stove_setting)         \
    X(Hand_Indication, Pizza_stove_hint)             \
    X(RZ_Setting_Panel, Pizza_Bread_Macking_Setting) \
    X(Hand_Indication, Pizza_Bread_Macking_hint)     \
    X(RZ_Setting_Panel, Pizza_RD_Setting)            \
    X(Hand_Indication, Pizza_RD_hint)                \
    X(RZ_Setting_Panel, OwnView_Setting)             \
    X(Hand_Indication, OwnView_hint)                 \
    X(RZ_Setting_Panel, Poke_stove_Setting)          \
    X(Hand_Indication, Poke_stove_hint)              \
    X(RZ_Setting_Panel, PokeBowl_Decorate_Setting)   \
    X(Hand_Indication, PokeBowl_Decorate_hint)       \
    X(RZ_Setting_Panel, PokeBowl_OwnView_Setting)    \
    X(Hand_Indication, PokeBowl_OwnView_Hint)        \
    X(Hand_Indication, CoinPut_hint)                 \
    X(CoinManage, CoinObj_CoinPut)                   \
    X(CoinManage, DailyChallange_CoinObj)            \
    X(CoinManage, Coin_purchase)                     \
    X(CoinManage, Coin_level)                        \
    X(DailyChallenge, DC)

// Turns a list row into a definition, for example X(CoinManage, Coin_level) into CoinManage*
// Coin_level = nullptr. The forward declarations in the header are enough for this, as the layer
// types are never dereferenced here.
#define FG_DEFINE_POINTER(Type, name) Type* name = nullptr;
// A new layer pointer needs a row in the list and an extern line in the header. With the extern
// line alone, any use of it fails to link.
FG_LAYER_POINTERS(FG_DEFINE_POINTER)
#undef FG_DEFINE_POINTER

namespace {

// Copies entries first to last, both included, into a JSON array. The array size N is deduced, and
// a last beyond the end is cut off at N - 1; first is not checked, so it must not be negative. The
// result counts from 0 again: entries(PlateId, 1, 3) puts PlateId[1] at JSON position 0 and has
// three elements.
template <class T, size_t N>
nlohmann::json entries(const T (&values)[N], int first, int last) {
    nlohmann::json out = nlohmann::json::array();
    for (int i = first; i <= last && i < int(N); ++i) out.push_back(values[i]);
    return out;
}

// Taking the array by reference keeps its size, so the loop reaches every entry, including entry 0
// and those past the range the dump shows. T() is 0 for int and false for bool.
template <class T, size_t N>
void clearAll(T (&values)[N]) {
    for (T& v : values) v = T();
}

}  // namespace

// MaxLevel is const and the two Java class paths are configuration, so none of them is touched
// here.
void resetGlobals() {
    which_level = 1;
    how_open = 1;
    ad_upside = false;
    isMusic = 1;
    isVocal = 1;
    isExitPopupVisible = false;
    isIphon5 = false;
    I5Width = 0;
    Device_Resosultion_Height = 0.0f;
    TotalCoin = 0;
    TargetValue = 0;
    clearAll(LevelValue);
    clearAll(islevelOpen);
    clearAll(FoodItemUnlock);
    BallThrowLevelNo = 0;
    IsEndlessBallThrow = 0;
    isDaily_Popup = 0;
    isVideoComplete.store(false);
    RateUsManage = false;
    StoreiconadX = 0.0f;
    StoreiconadY = 0.0f;
    is_from_main = false;
    isFirstLoding = false;
    MapMaintain = eng::Vec2();
    FoodId = 0;
    FoodTaskCount = 0;
    VagitableCutCount = 0;
    WhichVagitable = 0;
    clearAll(PlateId);
    clearAll(QV_IceCream_Cone_MainTain);
    level_for_IG_Counter = 0;
    which_fruit_fridge = 0;
    // Drops the map's references to the renderers, so pointers got earlier from
    // loadedCharacterSkeleton must not be used after this. The cache stays empty until
    // fillCharacterSkeleCache runs again.
    CharacterSkeleRendererCache.clear();
    resetCoinCount();
// Forgets the layers without deleting them, since the pointers do not own them. Unlike
// clearLayerPointer, this clears each slot whatever layer it points at.
#define FG_RESET_POINTER(Type, name) name = nullptr;
    FG_LAYER_POINTERS(FG_RESET_POINTER)
#undef FG_RESET_POINTER
}

// Adds or overwrites its own keys and leaves other keys of the object alone. The argument must be
// a JSON object or null, which the first assignment turns into an object; operator[] with a string
// key throws on other JSON types.
void dumpGlobals(nlohmann::json& out) {
    out["which_level"] = which_level;
    out["MaxLevel"] = MaxLevel;
    out["how_open"] = how_open;
    out["ad_upside"] = ad_upside;
    out["isMusic"] = isMusic;
    out["isVocal"] = isVocal;
    out["isExitPopupVisible"] = isExitPopupVisible;
    out["isIphon5"] = isIphon5;
    out["I5Width"] = I5Width;
    out["Device_Resosultion_Height"] = Device_Resosultion_Height;
    out["TotalCoin"] = TotalCoin;
    out["TargetValue"] = TargetValue;
    // Arrays show only the entries the game uses, entry 1 first.
    out["LevelValue"] = entries(LevelValue, 1, 15);
    out["islevelOpen"] = entries(islevelOpen, 1, 15);
    out["FoodItemUnlock"] = entries(FoodItemUnlock, 1, 4);
    out["BallThrowLevelNo"] = BallThrowLevelNo;
    out["IsEndlessBallThrow"] = IsEndlessBallThrow;
    out["isDaily_Popup"] = isDaily_Popup;
    out["isVideoComplete"] = isVideoComplete.load();
    out["RateUsManage"] = RateUsManage;
    out["StoreiconadX"] = StoreiconadX;
    out["StoreiconadY"] = StoreiconadY;
    out["is_from_main"] = is_from_main;
    out["isFirstLoding"] = isFirstLoding;
    // The braces make a two-element JSON array, x first, because the elements are numbers and not
    // name and value pairs.
    out["MapMaintain"] = {MapMaintain.x, MapMaintain.y};
    out["FoodId"] = FoodId;
    out["FoodTaskCount"] = FoodTaskCount;
    out["VagitableCutCount"] = VagitableCutCount;
    out["WhichVagitable"] = WhichVagitable;
    out["PlateId"] = entries(PlateId, 1, 3);
    // This array is shown whole, entry 0 included, unlike the ones above that start at entry 1.
    out["QV_IceCream_Cone_MainTain"] = entries(QV_IceCream_Cone_MainTain, 0, 9);
    out["level_for_IG_Counter"] = level_for_IG_Counter;
    out["which_fruit_fridge"] = which_fruit_fridge;

    // Each cached skeleton with whether its files loaded.
    nlohmann::json cache = nlohmann::json::object();
    // The pointer is tested before isLoaded, so a null entry is reported as false, the same as one
    // whose files failed.
    for (const auto& [name, renderer] : CharacterSkeleRendererCache)
        cache[name] = renderer && renderer->isLoaded();
    out["CharacterSkeleRendererCache"] = std::move(cache);

    // The per-scene layer pointers that are set now.
    nlohmann::json layers = nlohmann::json::array();
// The # operator turns the variable's name into a string, so the output holds names such as
// "Coin_level" in list order, and no addresses.
#define FG_DUMP_POINTER(Type, name) \
    if (name) layers.push_back(#name);
    FG_LAYER_POINTERS(FG_DUMP_POINTER)
#undef FG_DUMP_POINTER
    out["layerPointers"] = std::move(layers);
}

namespace {

// One global the runner may set: a plain int or bool, or entries first..last of an array of them.
struct SettableGlobal {
    const char* name;
    // Exactly one of the two pointers is set in each row. It decides which parser reads the value
    // and which type describe prints.
    int* intValue;
    bool* boolValue;
    // Both bounds are included and must lie inside the real array, because setGlobalByName checks
    // an index against nothing else before it writes.
    int first = -1, last = -1;  // -1: not an array
};

// The table is built on the first call and holds addresses, so it needs no refresh when the
// variables change. An array name stands for the address of its entry 0, even where first is 1, so
// the caller's index is used as it is. The float, vector and atomic globals have no row, since a
// row can point only at a plain int or bool.
const std::vector<SettableGlobal>& settableGlobals() {
    static const std::vector<SettableGlobal> globals = {
        {"which_level", &which_level, nullptr},
        {"how_open", &how_open, nullptr},
        {"ad_upside", nullptr, &ad_upside},
        {"isMusic", &isMusic, nullptr},
        {"isVocal", &isVocal, nullptr},
        {"isExitPopupVisible", nullptr, &isExitPopupVisible},
        {"isIphon5", nullptr, &isIphon5},
        {"I5Width", &I5Width, nullptr},
        {"TotalCoin", &TotalCoin, nullptr},
        {"TargetValue", &TargetValue, nullptr},
        {"LevelValue", LevelValue, nullptr, 1, 15},
        {"islevelOpen", islevelOpen, nullptr, 1, 15},
        {"FoodItemUnlock", nullptr, FoodItemUnlock, 1, 4},
        {"BallThrowLevelNo", &BallThrowLevelNo, nullptr},
        {"IsEndlessBallThrow", &IsEndlessBallThrow, nullptr},
        {"isDaily_Popup", &isDaily_Popup, nullptr},
        {"RateUsManage", nullptr, &RateUsManage},
        {"is_from_main", nullptr, &is_from_main},
        {"isFirstLoding", nullptr, &isFirstLoding},
        {"FoodId", &FoodId, nullptr},
        {"FoodTaskCount", &FoodTaskCount, nullptr},
        {"VagitableCutCount", &VagitableCutCount, nullptr},
        {"WhichVagitable", &WhichVagitable, nullptr},
        {"PlateId", PlateId, nullptr, 1, 3},
        {"QV_IceCream_Cone_MainTain", QV_IceCream_Cone_MainTain, nullptr, 0, 9},
        {"level_for_IG_Counter", &level_for_IG_Counter, nullptr},
        {"which_fruit_fridge", &which_fruit_fridge, nullptr},
    };
    return globals;
}

// Gives for example "which_level (int)" or "FoodItemUnlock[1..4] (bool)"; the error messages and
// the list of known names share this form.
std::string describe(const SettableGlobal& g) {
    std::string text = g.name;
    if (g.first >= 0) text += "[" + std::to_string(g.first) + ".." + std::to_string(g.last) + "]";
    return text + (g.intValue ? " (int)" : " (bool)");
}

// Accepts a whole decimal number that fits an int and leaves out untouched on failure. The search
// for spaces and tabs is needed because strtoll skips leading white space by itself.
bool parseInt(const std::string& text, int& out) {
    if (text.empty() || text.find_first_of(" \t") != std::string::npos) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Parsing must have used up the whole text: "12abc" stops at the a, and a lone "-" stops at
    // the start, so both fail. "3000000000" fits a long long but exceeds INT_MAX, so the range
    // test refuses it before the cast.
    if (errno != 0 || end != text.c_str() + text.size() || v < INT_MIN || v > INT_MAX) return false;
    out = int(v);
    return true;
}

// Matches the four spellings exactly, so "True" or "yes" fails, and out then keeps its value.
bool parseBool(const std::string& text, bool& out) {
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

}  // namespace

std::string settableGlobalNames() {
    std::string names;
    // The separator is empty only before the first name, so the text has no leading or trailing
    // comma.
    for (const SettableGlobal& g : settableGlobals()) names += (names.empty() ? "" : ", ") + describe(g);
    return names;
}

// Checks run in the order name, index, value, and the single write comes last, which is why a
// failure leaves the global unchanged. On success error is not touched, so callers must go by the
// return value.
bool setGlobalByName(const std::string& name, int index, const std::string& value, std::string& error) {
    const std::string known = "; known: " + settableGlobalNames();
    const SettableGlobal* global = nullptr;
    // The loop runs to the end of the table, so with two rows of one name the later would win;
    // names are unique now and should stay so.
    for (const SettableGlobal& g : settableGlobals())
        if (name == g.name) global = &g;
    if (!global) {
        error = "no game global named '" + name + "'" + known;
        return false;
    }
    const bool array = global->first >= 0;
    // A missing index arrives as -1 and is below every first, so the same test catches it. For
    // LevelValue, 16 ends with "got 16", while -1 leaves that part out.
    if (array && (index < global->first || index > global->last)) {
        error = describe(*global) + " needs an index from " + std::to_string(global->first) + " to " +
                std::to_string(global->last) + (index < 0 ? "" : ", got " + std::to_string(index)) + known;
        return false;
    }
    // Even index 0 is refused for a plain global; a negative index is what means none was given.
    if (!array && index >= 0) {
        error = describe(*global) + " is not an array, so it takes no index" + known;
        return false;
    }
    // A plain global is written as entry 0 of its own address. For an array the index is used
    // without subtracting first, so index 3 of PlateId writes PlateId[3].
    const size_t entry = array ? size_t(index) : 0;
    if (global->intValue) {
        int v = 0;
        if (!parseInt(value, v)) {
            error = describe(*global) + " expects a whole number, got '" + value + "'" + known;
            return false;
        }
        // Changes only the variable in memory; the key-value store is not written here.
        global->intValue[entry] = v;
    } else {
        bool v = false;
        if (!parseBool(value, v)) {
            error = describe(*global) + " expects true, false, 1 or 0, got '" + value + "'" + known;
            return false;
        }
        global->boolValue[entry] = v;
    }
    return true;
}
