#pragma once
// Player: the dog's vitals — health for this visit of the scene, death and revival, and the
// level and experience kept in the profile. Shows all three on the exploration HUD and
// hands death and revival on to the dog's movement controller.
//
// Health is filled to MaxHealth() at every scene start and never restored otherwise (a
// revive adds 50 to what was left). Level and experience are the profile's PlayerLevel and
// PlayerCurrentExp; the level table is PlayerPrefsKey::PlayerLevelExp.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PlayerMoveController;

class Player : public qb::Component {
public:
    /// The dog's vitals; set when the component is created, never cleared.
    static qb::Ref<Player> Instance;

    qb::Ref<PlayerMoveController> playerMove; ///< told about death and revival
    int CurrentHealth = 0;                    ///< may go to 0 or below at death
    float damageDelay = 0.5f;                 ///< seconds of the damage window after a hit
    bool death = false;
    bool isTakingDamage = false; ///< a damage window runs: further hits are ignored
    int MaxLevel = 50;           ///< highest level (the table has 50 entries)
    int CurrentLevel = 1;
    float CurrentExp = 0; ///< experience toward the next level

    void Awake() override;
    void Start() override;

    /// Read: `death`. Writing true also stops the movement controller.
    bool Death() const { return death; }
    void Death(bool value);

    /// A hit: amount truncated toward zero; ignored while dead or inside the damage window.
    void GetDamaged(float amount);
    /// Back from death with the health that was left + 50.
    void Revive();
    /// Grants experience, climbing as many levels as it pays for (each with its jingle and
    /// banner). Does nothing at the top level.
    void AddLevelExp(float value);
    /// One level up: stored, shown, "LevelUp" jingle, level-up banner.
    void AddLevel();
    /// Shows level, experience and health on the HUD (nothing without a HUD).
    void UpdateMainUI();
    /// Shows health on the HUD.
    void ChangeBloodBar();
    float Health() const { return float(CurrentHealth); }

private:
    void OpenDamageWindow();
};
