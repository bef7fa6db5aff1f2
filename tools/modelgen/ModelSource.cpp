/*
 * Reads a line-based model description and draws its shapes into a voxel grid. Parser::Run cuts
 * the text into lines, Tokens splits a line into words, and Statement picks the handler by the
 * first word. A shape passes through ShapeStatement, which checks colour and number count,
 * MakeShape, which checks the values, and Apply, which writes the cells. Size, colours and the
 * mirror switch are state for later lines, so the size must come before the first shape and a
 * colour before its first use. The first faulty statement throws ParseError with its line number.
 */
#include "modelgen/ModelSource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "modelgen/Shape.h"

namespace modelgen {
namespace {

constexpr int kMaxSize = 256;  // one byte per coordinate in a .vox file
// A cell is one byte and 0 means empty, which leaves 1 to 255 for colours.
constexpr int kMaxColors = 255;

// Fill sets cells whatever they held, Carve empties them, and Paint recolours only cells that are
// already filled.
enum class Mode { Fill, Carve, Paint };

struct ShapeSyntax {
    Shape::Kind kind;
    int minNumbers;
    int maxNumbers;
    const char* usage;
};

// The number limits here let MakeShape index its list without checks: a box is sure to have n[0]
// to n[5], while the eighth number of a cone may be absent. A new kind needs a row here and a case
// in both switches of MakeShape.
const std::vector<ShapeSyntax>& Syntaxes() {
    static const std::vector<ShapeSyntax> table = {
        {Shape::Kind::Box, 6, 6, "x0 y0 z0 x1 y1 z1"},
        {Shape::Kind::Sphere, 4, 4, "cx cy cz r"},
        {Shape::Kind::Ellipsoid, 6, 6, "cx cy cz rx ry rz"},
        {Shape::Kind::Cylinder, 7, 7, "x0 y0 z0 x1 y1 z1 r"},
        {Shape::Kind::Cone, 7, 8, "x0 y0 z0 x1 y1 z1 r0 [r1]"},
        {Shape::Kind::Line, 6, 7, "x0 y0 z0 x1 y1 z1 [r]"},
    };
    return table;
}

// The pointer refers into the static table, so it stays valid after the call; null means the word
// is no shape.
const ShapeSyntax* FindSyntax(std::string_view word) {
    for (const ShapeSyntax& s : Syntaxes()) {
        if (ShapeKeyword(s.kind) == word) {
            return &s;
        }
    }
    return nullptr;
}

// "# " (or a lone "#" at the end) starts a comment; "#ff8800" does not, so
// colour values need no quoting.
std::vector<std::string> Tokens(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    // The cast is needed because isspace is undefined for negative char values. A carriage return
    // counts as space, so CRLF text parses the same.
    auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (i < line.size()) {
        while (i < line.size() && space(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        if (line[i] == '#' && (i + 1 == line.size() || space(line[i + 1]))) {
            break;
        }
        std::size_t start = i;
        while (i < line.size() && !space(line[i])) {
            ++i;
        }
        out.emplace_back(line.substr(start, i - start));
    }
    return out;
}

// Holds the state of one parse. Run moves the grid out at the end and nothing resets the line
// number or the colours, so each text needs a new Parser.
class Parser {
public:
    VoxelGrid Run(std::string_view text);

private:
    void Statement(const std::vector<std::string>& tokens);
    void Size(const std::vector<std::string>& tokens);
    void Color(const std::vector<std::string>& tokens);
    void Mirror(const std::vector<std::string>& tokens);
    void ShapeStatement(Mode mode, const std::vector<std::string>& tokens, std::size_t first);
    Shape MakeShape(const ShapeSyntax& syntax, const std::vector<double>& n) const;
    void Apply(Mode mode, const Shape& shape, std::uint8_t cell, std::string_view keyword);
    double Number(const std::string& token) const;
    int Integer(const std::string& token) const;
    [[noreturn]] void Fail(const std::string& message) const { throw ParseError(line_, message); }

    int line_ = 0;
    bool mirrorX_ = false;
    std::optional<VoxelGrid> grid_;
    std::vector<PaletteEntry> palette_;
    // Maps a colour name to its cell value, which is its position in palette_ plus 1; Color must
    // extend both together.
    std::map<std::string, std::uint8_t, std::less<>> colorIndex_;
};

VoxelGrid Parser::Run(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // The last line may lack a newline; it then runs to the end of the text.
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++line_;
        std::vector<std::string> tokens = Tokens(text.substr(pos, end - pos));
        if (!tokens.empty()) {
            Statement(tokens);
        }
        pos = end + 1;
    }
    // Empty text never enters the loop, so the number is raised from 0 to 1 for the faults
    // reported below.
    line_ = std::max(line_, 1);
    if (!grid_) {
        Fail("the description has no 'size' statement");
    }
    // Carving can empty a grid that shapes had filled, so this looks at the final result.
    if (grid_->FilledCount() == 0) {
        Fail("the model has no voxels");
    }
    // Colours may be added up to the last line, so the palette is handed over only now.
    grid_->palette = palette_;
    return std::move(*grid_);
}

void Parser::Statement(const std::vector<std::string>& tokens) {
    const std::string& word = tokens[0];
    if (word == "size") {
        Size(tokens);
    } else if (word == "color") {
        Color(tokens);
    } else if (word == "mirror") {
        Mirror(tokens);
    } else if (word == "carve") {
        ShapeStatement(Mode::Carve, tokens, 1);
    } else if (word == "paint") {
        ShapeStatement(Mode::Paint, tokens, 1);
    } else if (FindSyntax(word) != nullptr) {
        // With no mode word in front, the shape name is itself the first word, hence index 0 and
        // not 1.
        ShapeStatement(Mode::Fill, tokens, 0);
    } else if (word[0] == '#') {
        Fail("unknown statement '" + word + "' (a comment starts with '# ', a hash and a space)");
    } else {
        Fail("unknown statement '" + word + "'");
    }
}

void Parser::Size(const std::vector<std::string>& tokens) {
    if (grid_) {
        Fail("'size' given twice");
    }
    if (tokens.size() != 4) {
        Fail("'size' expects 3 whole numbers: x y z");
    }
    int s[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = Integer(tokens[static_cast<std::size_t>(i) + 1]);
        if (s[i] < 1 || s[i] > kMaxSize) {
            Fail("grid size " + tokens[static_cast<std::size_t>(i) + 1] + " is outside 1.." +
                 std::to_string(kMaxSize));
        }
    }
    grid_.emplace(s[0], s[1], s[2]);
}

void Parser::Color(const std::vector<std::string>& tokens) {
    if (tokens.size() != 3) {
        Fail("'color' expects a name and a value: color NAME #rrggbb");
    }
    const std::string& name = tokens[1];
    const std::string& hex = tokens[2];
    // Because no colour name starts with a digit, a shape with its colour left out is caught at
    // the lookup: 'sphere 4 4 4 2' fails with unknown colour '4'.
    if (FindSyntax(name) != nullptr || name == "carve" || name == "paint" ||
        std::isdigit(static_cast<unsigned char>(name[0]))) {
        Fail("'" + name + "' cannot be a colour name");
    }
    bool valid = hex.size() == 7 && hex[0] == '#';
    // Stops at the first bad character. A value that passes gives stoul below exactly six hex
    // digits, so it cannot throw.
    for (std::size_t i = 1; valid && i < hex.size(); ++i) {
        valid = std::isxdigit(static_cast<unsigned char>(hex[i])) != 0;
    }
    if (!valid) {
        Fail("colour value '" + hex + "' is not of the form #rrggbb");
    }
    if (colorIndex_.count(name) != 0) {
        Fail("colour '" + name + "' is defined twice");
    }
    unsigned value = static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
    // The casts keep the low byte: #ff8800 shifts to 0xff, 0xff88 and 0xff8800, which become 255,
    // 136 and 0.
    Rgb rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
    // Equal colours would fall into one colour group later, so two names for one value are a mistake.
    for (const PaletteEntry& e : palette_) {
        if (e.rgb == rgb) {
            Fail("colour '" + name + "' has the same value as '" + e.name + "'");
        }
    }
    if (palette_.size() >= kMaxColors) {
        Fail("more than " + std::to_string(kMaxColors) + " colours");
    }
    palette_.push_back({name, rgb});
    // The size is read after the push, so the first colour gets cell 1 and the last possible one
    // 255.
    colorIndex_.emplace(name, static_cast<std::uint8_t>(palette_.size()));
}

void Parser::Mirror(const std::vector<std::string>& tokens) {
    if (tokens.size() != 2 || (tokens[1] != "x" && tokens[1] != "off")) {
        Fail("'mirror' expects 'x' or 'off'");
    }
    // Affects shapes on later lines only; cells already set stay as they are.
    mirrorX_ = tokens[1] == "x";
}

// The parameter first is the position of the shape word. In 'paint sphere red 4 4 4 2' it is 1,
// the colour sits at 2 and the numbers start at 3, which leaves the 4 a sphere needs.
void Parser::ShapeStatement(Mode mode, const std::vector<std::string>& tokens, std::size_t first) {
    if (first >= tokens.size()) {
        Fail("'" + tokens[0] + "' expects a shape");
    }
    const ShapeSyntax* syntax = FindSyntax(tokens[first]);
    if (syntax == nullptr) {
        Fail("unknown shape '" + tokens[first] + "'");
    }
    if (!grid_) {
        Fail("'size' must come before the first shape");
    }
    std::string keyword(ShapeKeyword(syntax->kind));
    std::size_t numbersAt = first + 1;
    // Carving keeps this 0, the empty cell, and takes no colour word.
    std::uint8_t cell = 0;
    if (mode != Mode::Carve) {
        if (numbersAt >= tokens.size()) {
            Fail("'" + keyword + "' expects a colour and " + syntax->usage);
        }
        auto found = colorIndex_.find(tokens[numbersAt]);
        if (found == colorIndex_.end()) {
            Fail("unknown colour '" + tokens[numbersAt] + "'");
        }
        cell = found->second;
        ++numbersAt;
    }
    int count = static_cast<int>(tokens.size() - numbersAt);
    if (count < syntax->minNumbers || count > syntax->maxNumbers) {
        Fail("'" + keyword + "' expects " + (mode == Mode::Carve ? "" : "a colour and ") + syntax->usage +
             ", got " + std::to_string(count) + " numbers");
    }
    std::vector<double> numbers;
    for (std::size_t i = numbersAt; i < tokens.size(); ++i) {
        numbers.push_back(Number(tokens[i]));
    }
    Apply(mode, MakeShape(*syntax, numbers), cell, keyword);
}

Shape Parser::MakeShape(const ShapeSyntax& syntax, const std::vector<double>& n) const {
    Shape s;
    s.kind = syntax.kind;
    std::string keyword(ShapeKeyword(syntax.kind));
    auto positive = [&](double v, const char* what) {
        // The negated test makes zero, negative values and NaN all fail.
        if (!(v > 0)) {
            Fail(std::string("'") + keyword + "' needs a positive " + what);
        }
    };
    switch (syntax.kind) {
        case Shape::Kind::Box:
        case Shape::Kind::Cylinder:
        case Shape::Kind::Cone:
        case Shape::Kind::Line:
            s.a = {n[0], n[1], n[2]};
            s.b = {n[3], n[4], n[5]};
            break;
        case Shape::Kind::Sphere:
        case Shape::Kind::Ellipsoid:
            s.a = {n[0], n[1], n[2]};
            break;
    }
    switch (syntax.kind) {
        case Shape::Kind::Box:
            break;
        case Shape::Kind::Sphere:
            positive(n[3], "radius");
            s.radii = {n[3], n[3], n[3]};
            break;
        case Shape::Kind::Ellipsoid:
            positive(n[3], "radius rx");
            positive(n[4], "radius ry");
            positive(n[5], "radius rz");
            s.radii = {n[3], n[4], n[5]};
            break;
        case Shape::Kind::Cylinder:
            positive(n[6], "radius");
            s.radii.x = n[6];
            break;
        case Shape::Kind::Cone:
            s.radii.x = n[6];
            // Without an eighth number the second radius is 0, which the check below allows as
            // long as the other one is above 0.
            s.r1 = n.size() > 7 ? n[7] : 0;
            if (s.radii.x < 0 || s.r1 < 0 || (s.radii.x == 0 && s.r1 == 0)) {
                Fail("'cone' radii must not be negative and not both 0");
            }
            break;
        case Shape::Kind::Line:
            s.radii.x = n.size() > 6 ? n[6] : 0.5;
            positive(s.radii.x, "radius");
            break;
    }
    // Covers cylinders and cones only; a line whose ends coincide is accepted.
    if ((syntax.kind == Shape::Kind::Cylinder || syntax.kind == Shape::Kind::Cone) && s.a.x == s.b.x &&
        s.a.y == s.b.y && s.a.z == s.b.z) {
        Fail("'" + keyword + "' ends must differ");
    }
    return s;
}

// Tests the cells within the shape's clipped bounds and writes those it contains. A fill that
// fails partway has already written some cells, but the exception ends the parse and the grid with
// it.
void Parser::Apply(Mode mode, const Shape& shape, std::uint8_t cell, std::string_view keyword) {
    VoxelGrid& g = *grid_;
    Vec3 lo, hi;
    shape.Bounds(lo, hi);
    // The scan covers the grid and a two-voxel rim around it, which is where a fill that
    // overshoots shows itself; beyond that nothing can land in the grid.
    auto from = [](double v, int size) {
        // The 1e-9 keeps a bound that rounding pushed just past a whole number: 3.0000000001 still
        // starts at 3. The clamps of the two lambdas differ so that a shape wholly outside gives
        // an empty range: on a size of 16, one far above runs from 18 to 17 and one far below from
        // -2 to -3.
        return static_cast<int>(std::clamp(std::ceil(v - 1e-9), -2.0, size + 2.0));
    };
    auto to = [](double v, int size) {
        return static_cast<int>(std::clamp(std::floor(v + 1e-9), -3.0, size + 1.0));
    };
    int covered = 0;
    for (int z = from(lo.z, g.SizeZ()); z <= to(hi.z, g.SizeZ()); ++z) {
        for (int y = from(lo.y, g.SizeY()); y <= to(hi.y, g.SizeY()); ++y) {
            for (int x = from(lo.x, g.SizeX()); x <= to(hi.x, g.SizeX()); ++x) {
                if (!shape.Contains(x, y, z)) {
                    continue;
                }
                if (!g.Contains(x, y, z)) {
                    // Only a fill fails here; carve and paint may cross the border and skip the
                    // cells outside.
                    if (mode == Mode::Fill) {
                        std::ostringstream msg;
                        msg << "'" << keyword << "' reaches outside the " << g.SizeX() << "x" << g.SizeY()
                            << "x" << g.SizeZ() << " grid at " << x << " " << y << " " << z;
                        Fail(msg.str());
                    }
                    continue;
                }
                // Counted before the paint test below, so painting over nothing but empty cells is
                // no error.
                ++covered;
                // On a width of 10, x = 2 pairs with 7. The middle column of an odd width pairs
                // with itself and is written twice. The mirrored cell lies in the grid whenever x
                // does, so it needs no check.
                int xs[2] = {x, g.SizeX() - 1 - x};
                for (int k = 0; k < (mirrorX_ ? 2 : 1); ++k) {
                    int mx = xs[k];
                    if (mode != Mode::Paint || g.Filled(mx, y, z)) {
                        g.Set(mx, y, z, cell);
                    }
                }
            }
        }
    }
    // A shape that holds no voxel centre of the grid does nothing: a typo or a shape
    // that fell between voxels.
    if (covered == 0) {
        Fail("'" + std::string(keyword) + "' covers no voxel of the grid");
    }
}

double Parser::Number(const std::string& token) const {
    double v = 0;
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    // from_chars stops at the first character it cannot use, so the pointer test rejects '1.5x'.
    // It also accepts 'inf' and 'nan', which the last test turns away.
    if (ec != std::errc() || ptr != token.data() + token.size() || !std::isfinite(v)) {
        Fail("expected a number, got '" + token + "'");
    }
    return v;
}

int Parser::Integer(const std::string& token) const {
    int v = 0;
    auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), v);
    // '3.0' fails here, as parsing stops at the point.
    if (ec != std::errc() || ptr != token.data() + token.size()) {
        Fail("expected a whole number, got '" + token + "'");
    }
    return v;
}

}  // namespace

ParseError::ParseError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line), message_(message) {}

VoxelGrid ModelSource::Parse(std::string_view text) {
    return Parser().Run(text);
}

VoxelGrid ModelSource::ParseFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str());
}

}  // namespace modelgen
