/*
 * Sorts command-line words into positionals, flags and options with values, and reads positive
 * numbers from the result. Parse stops at the first bad word and keeps what it had gathered, so a
 * caller has to look at error before using the rest.
 */
#include "CommandLine.h"

#include <algorithm>
#include <cmath>

namespace Kelvane {

Parsed Parse(const std::vector<std::string>& args, const std::vector<std::string>& withValue,
             const std::vector<std::string>& flags) {
    Parsed p;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i] == "-o" ? "--output" : args[i];
        // Only a leading double dash marks an option, so a word such as -x counts as positional.
        if (a.rfind("--", 0) != 0) {
            p.positional.push_back(a);
        } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
            p.flags[a] = true;
        } else if (std::find(withValue.begin(), withValue.end(), a) != withValue.end()) {
            if (i + 1 >= args.size()) {
                p.error = a + " needs a value";
                return p;
            }
            // The next word is taken whatever it looks like: "--size --up" stores "--up" under
            // --size. A repeated option keeps its last value.
            p.values[a] = args[++i];
        } else {
            p.error = "unknown option " + args[i];
            return p;
        }
    }
    return p;
}

bool WantsHelp(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--help") != args.end();
}

bool PositiveNumber(const Parsed& p, const std::string& option, float& out, std::string& error) {
    auto found = p.values.find(option);
    if (found == p.values.end()) {
        return true;
    }
    const std::string& text = found->second;
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test rejects trailing text such as "2.5mm"; isfinite is needed because from_chars
    // accepts "inf".
    if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value) && value > 0.0f) {
        out = value;
        return true;
    }
    error = engine::Format("{0} needs a positive number, not '{1}'", option, text);
    return false;
}

}  // namespace Kelvane
