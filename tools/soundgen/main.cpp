// soundgen DIR: writes every sound of the game as DIR/<name>.wav.
#include <filesystem>
#include <iostream>

#include "SoundRecipes.h"
#include "WavWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: soundgen OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // A directory that already exists is no error, so the tool can be run again over its own
    // output.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "soundgen: cannot create " << dir << ": " << ec.message() << "\n";
        return 1;
    }
    for (const soundgen::SoundRecipe& recipe : soundgen::AllRecipes()) {
        const std::string path = (dir / (recipe.name + ".wav")).string();
        // The Synth from make() is a temporary that lives until the call returns, so the reference
        // from Samples() stays valid throughout. The first failure stops the run, and files
        // written before it remain.
        if (!soundgen::WriteWav(path, recipe.make().Samples(), soundgen::kSampleRate)) {
            std::cerr << "soundgen: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
