/*
 * Reads a list of packs and their models and writes it out as JSON. Parse adds each model to the
 * last pack in the list, so a pack line must come before the first model. The names it accepts
 * hold no character that JSON would need to escape, which is why ToJson can write them as they
 * are.
 */
#include "modelgen/PackList.h"

#include <set>
#include <sstream>

#include "modelgen/ModelSource.h"

namespace modelgen {
namespace {

bool IsName(const std::string& s) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string_view FormatExtension(PackList::Format format) {
    return format == PackList::Format::Vox ? "vox" : "obj";
}

PackList PackList::Parse(std::string_view text) {
    PackList list;
    std::set<std::string> seen;
    std::istringstream in{std::string(text)};
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        // A '#' starts a comment even inside a word; without one, find gives npos and substr takes
        // the whole line.
        std::istringstream words(raw.substr(0, raw.find('#')));
        std::vector<std::string> t;
        for (std::string w; words >> w;) {
            t.push_back(w);
        }
        if (t.empty()) {
            continue;
        }
        if (t[0] == "pack") {
            if (t.size() != 2 || !IsName(t[1])) {
                throw ParseError(line, "expected 'pack NAME' with NAME of a-z, 0-9, '_' or '-'");
            }
            list.packs.push_back({t[1], {}});
        } else if (t[0] == "model") {
            if (t.size() != 3 || !IsName(t[1]) || (t[2] != "vox" && t[2] != "obj")) {
                throw ParseError(line, "expected 'model NAME vox' or 'model NAME obj'");
            }
            if (list.packs.empty()) {
                throw ParseError(line, "a model must follow a 'pack' line");
            }
            // The set spans all packs, so a model name may occur only once in the entire list.
            if (!seen.insert(t[1]).second) {
                throw ParseError(line, "model '" + t[1] + "' is listed twice");
            }
            list.packs.back().models.push_back({t[1], t[2] == "vox" ? Format::Vox : Format::Obj});
        } else {
            throw ParseError(line, "unknown statement '" + t[0] + "'");
        }
    }
    // Whether a pack stayed empty is known only at the end, so this error carries the number of
    // the last line, not that of the pack.
    for (const Pack& p : list.packs) {
        if (p.models.empty()) {
            throw ParseError(line, "pack '" + p.name + "' has no models");
        }
    }
    return list;
}

std::string PackList::ToJson() const {
    std::ostringstream out;
    out << "{\n  \"packs\": [";
    for (std::size_t p = 0; p < packs.size(); ++p) {
        out << (p ? "," : "") << "\n    {\"name\": \"" << packs[p].name << "\", \"models\": [";
        for (std::size_t m = 0; m < packs[p].models.size(); ++m) {
            const Model& model = packs[p].models[m];
            out << (m ? ", " : "") << "{\"name\": \"" << model.name << "\", \"source\": \"" << model.name
                << '.' << FormatExtension(model.format) << "\"}";
        }
        out << "]}";
    }
    out << "\n  ]\n}\n";
    return out.str();
}

}  // namespace modelgen
