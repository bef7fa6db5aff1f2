#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace modelgen {

/// The bundled models grouped into packs, in catalogue order, each model with
/// the source format it ships in (assets/models/packs.txt).
struct PackList {
    enum class Format { Vox, Obj };
    struct Model {
        std::string name;  ///< the description is assets/models/NAME.txt
        Format format = Format::Vox;
    };
    struct Pack {
        std::string name;
        std::vector<Model> models;
    };

    std::vector<Pack> packs;

    /// Lines "pack NAME" and "model NAME vox|obj"; throws ParseError.
    static PackList Parse(std::string_view text);
    /// The packs as JSON: {"packs":[{"name":..,"models":[{"name":..,"source":"NAME.vox"}]}]}.
    std::string ToJson() const;
};

/// "vox" or "obj", the file extension of a source format.
std::string_view FormatExtension(PackList::Format format);

}  // namespace modelgen
