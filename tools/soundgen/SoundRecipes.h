#pragma once
// The recipe of every sound the game ships, by the name the game loads it under.
#include <string>
#include <vector>

#include "Synth.h"

namespace soundgen {

struct SoundRecipe {
    std::string name;  // file name without ".wav"
    Synth (*make)();
};

const std::vector<SoundRecipe>& AllRecipes();

}  // namespace soundgen
