#pragma once
// The pieces of OBJ and MTL text the lean readers accept, in the exact forms Assimp reads the
// same way: numbers its parser reads whole without a complaint, names without spaces, and the
// characters that end a line for it.
#include <assimp/defs.h>

#include <string_view>

namespace Kelvane {

class ObjText {
public:
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
    static bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }
    // A token ends at a blank, a line end or the end of the text.
    static const char* TokenEnd(const char* p, const char* end);
    // Whether Assimp's fast_atoreal_move reads the whole token, without exponent or integer
    // overflow. `leadingDot`: whether ".5" counts (the OBJ reader counts a vertex's numbers by
    // their first character, which must then be a digit or a sign).
    static bool IsNumber(std::string_view token, bool leadingDot);
    // Where such a number starting at `p` ends (what follows is for the caller to check), or
    // null when none starts there.
    static const char* NumberEnd(const char* p, const char* end, bool leadingDot);
    // Reads a token IsNumber accepted; the character after it must not continue a number.
    static ai_real Number(const char* token);
    // A material, object or file name the readers take as it stands: no blanks, no control
    // characters, no backslash at the end (Assimp joins an OBJ line ending in one with the
    // next), not too long for Assimp's strings.
    static bool IsName(std::string_view token);
};

}  // namespace Kelvane
