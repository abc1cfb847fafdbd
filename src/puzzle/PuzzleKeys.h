#pragma once
// The stored settings of the picture puzzle, beside the player's profile.
struct PuzzleKeys {
    /// string: the picture the menu chose (the puzzle screen reads "1" when absent, the
    /// puzzle itself "Panda").
    static constexpr const char* TextureName = "PuzzleTextureName";
    static constexpr const char* MusicVolume = "PuzzleMusicVolume"; ///< float 0..1, default 1
    static constexpr const char* SoundVolume = "PuzzleSoundVolume"; ///< float 0..1, default 1
};
