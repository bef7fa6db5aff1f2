#pragma once
// The materials that draw unpainted cubes. A number material shows the colour number
// (colour index + 1) in the middle of a light cube face with a darker rim, so neighbouring
// cubes read as separate tiles; a far-view material shows the same face without a number.
// Each material has its own texture (texture coordinates 0..1 over one face, v up) and a
// white tint: the painting controller tints the selected colour's material, which recolours
// every cube of that colour at once.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Material.h"
#include "engine/ui/Font.h"

namespace Kelvane {

struct NumberMaterialStyle {
    int count = 32;         // colour indices with a number material (the converter's default)
    int farViewCount = 1;   // far-view materials; later groups share the last
    int textureSize = 128;  // texels on a side of one face texture
    engine::Color faceColor{0.96f, 0.95f, 0.92f, 1.0f};
    engine::Color edgeColor{0.80f, 0.79f, 0.76f, 1.0f};
    engine::Color numberColor{0.20f, 0.20f, 0.22f, 1.0f};
};

// The shared materials a model is drawn with: what a model asset's number-material and
// far-view-material indices refer to, and the plain colour material of painted cubes.
struct ModelMaterials {
    engine::MaterialPtr colorMaterial;
    std::vector<engine::MaterialPtr> numberMaterials;
    std::vector<engine::MaterialPtr> farViewMaterials;

    // Made from the style; the number materials use `font` (null: faces without numbers).
    static ModelMaterials Create(const NumberMaterialStyle& style, engine::Font* font);
};

class NumberMaterials {
public:
    // Materials "number1", "number2", ... for colour indices 0 .. count - 1. Without a font
    // the faces carry no number (and an error says so): the game stays playable.
    static std::vector<engine::MaterialPtr> CreateNumberMaterials(const NumberMaterialStyle& style,
                                                                  engine::Font* font);
    // Materials "farView1", ... showing the plain face.
    static std::vector<engine::MaterialPtr> CreateFarViewMaterials(const NumberMaterialStyle& style);
    // One face picture with `label` centred on it (no label: the plain face).
    static engine::TexturePtr FaceTexture(const NumberMaterialStyle& style, engine::Font* font,
                                          const std::string& label);
};

}  // namespace Kelvane
