#include "voxelizer/ObjReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "engine/core/FileSystem.h"
#include "engine/core/Format.h"
#include "voxelizer/MtlReader.h"
#include "voxelizer/ObjText.h"

namespace Kelvane {

namespace {

constexpr std::uint32_t kNone = ObjMaterials::kNone;
constexpr std::size_t kSmallestFile = 16;  // Assimp refuses smaller OBJ files
// Assimp reads OBJ files in blocks of this size.
constexpr std::size_t kAssimpBlock = std::size_t{4096} * 4096;
constexpr std::size_t kSmallestLibrary = 8;
constexpr std::size_t kIndexDigits = 9;
constexpr std::size_t kReservedAtMost = std::size_t{1} << 26;  // entries an array reserves at first
constexpr const char* kDefaultObject = "defaultobject";
// What Assimp logs when a usemtl comes before any object or face (its mesh belongs nowhere).
constexpr const char* kNoObject = "Error, T0: OBJ: No object detected to attach a new mesh instance.";
constexpr const char* kIllumination = "Error, T0: OBJ: unexpected illumination model (0-2 recognized)";
// What Assimp logs for each mesh whose texture coordinates are 3D by the file's widest vt but
// have no third coordinate other than 0.
constexpr const char* kFlatUvs =
    "Warn,  T0: ScenePreprocessor: UVs are declared to be 3D but they're obviously not. Reverting to 2D.";

using Corner = ObjCorner;

// Assimp's meshes take faces only while current, and a mesh never becomes current again, so
// each mesh's faces are one run of the file's faces.
struct Mesh {
    std::uint32_t material = kNone;
    std::uint32_t firstFace = 0;
    std::uint32_t firstCorner = 0;
    std::uint32_t corners = 0;
    std::uint32_t faces = 0;
    bool quads = false;
    bool uvs = false;    // some face has texture coordinates
    bool plain = false;  // some face has none
};

struct Object {
    std::vector<std::uint32_t> meshes;
};

// The file's text, followed by a zero byte so numbers at its very end are read safely.
class Text {
public:
    bool Load(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        struct stat st {};
        bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (ok) {
            size_ = static_cast<std::size_t>(st.st_size);
            bytes_ = std::make_unique_for_overwrite<char[]>(size_ + 1);
            std::size_t done = 0;
            while (ok && done < size_) {
                const ssize_t got = ::read(fd, bytes_.get() + done, size_ - done);
                ok = got > 0;
                done += ok ? static_cast<std::size_t>(got) : 0;
            }
            bytes_[size_] = '\0';
        }
        ::close(fd);
        return ok;
    }
    const char* Begin() const { return bytes_.get(); }
    const char* End() const { return bytes_.get() + size_; }
    std::size_t Size() const { return size_; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
};

class Parser {
public:
    Parser(const Text& text, std::string folder)
        : p_(text.Begin()), end_(text.End()), folder_(std::move(folder)) {
        // Room for as many statements as the shortest ones could fill the file with ("v 0 0 0",
        // "vt 0 0", "f 1 2 3"): the arrays never move as they grow, and what stays unused is
        // never touched.
        positions_.reserve(std::min(text.Size() / 8, kReservedAtMost));
        uvs_.reserve(std::min(text.Size() / 7, kReservedAtMost));
        corners_.reserve(std::min(text.Size() / 8 * 3, kReservedAtMost));
    }

    bool Run() {
        while (p_ < end_) {
            if (!Statement()) {
                return false;
            }
        }
        return faceCount_ > 0;
    }

    std::optional<ObjModel> Finish();
    // Why the file is not to be read at all; "" when Run's false means: ask Assimp.
    const std::string& Error() const { return error_; }

private:
    bool FlatUvs(const Mesh& mesh) const;
    // Each triangle of a mesh with quads, as three of its corners (from its first).
    std::vector<std::uint32_t> SplitQuads(const Mesh& mesh) const;

    bool Statement() {
        switch (*p_) {
            case 'v':
                if (ObjText::IsBlank(p_[1])) {
                    p_ += 1;
                    return Vertex();
                }
                if ((p_[1] == 't' || p_[1] == 'n') && ObjText::IsBlank(p_[2])) {
                    p_ += 2;
                    return p_[-1] == 't' ? TexCoord() : Normal();
                }
                return false;
            case 'f':
                return ObjText::IsBlank(p_[1]) && (++p_, Face());
            case '#':
            case 's':  // smoothing groups change nothing Assimp gives
                return SkipLine();
            case 'o':
                return ObjText::IsBlank(p_[1]) && (++p_, ObjectName());
            case 'g':
                return ObjText::IsBlank(p_[1]) && (++p_, Group());
            case 'u':
                return Keyword("usemtl") && UseMaterial();
            case 'm':
                return Keyword("mtllib") && Library();
            case '\n':
            case '\r':
                ++p_;
                return true;
            default:
                // An indented statement is one Assimp skips; anything else is not read here.
                SkipBlanks();
                return AtLineEnd() && EndLine();
        }
    }

    bool Keyword(const char* word) {
        const std::size_t n = std::strlen(word);
        if (std::strncmp(p_, word, n) != 0 || !ObjText::IsBlank(p_[n])) {
            return false;
        }
        p_ += n;
        return true;
    }

    void SkipBlanks() {
        while (ObjText::IsBlank(*p_)) {
            ++p_;
        }
    }
    bool AtLineEnd() const { return p_ == end_ || ObjText::IsLineEnd(*p_); }
    bool EndLine() {
        SkipBlanks();
        if (p_ == end_) {
            return true;
        }
        if (!ObjText::IsLineEnd(*p_)) {
            return false;
        }
        ++p_;
        return true;
    }

    // Comments and ignored statements. Assimp also ends a line at a zero byte or a form feed,
    // and joins a line ending in a backslash with the next.
    bool SkipLine() {
        for (; p_ < end_; ++p_) {
            const char c = *p_;
            if (ObjText::IsLineEnd(c)) {
                ++p_;
                return true;
            }
            if (c == '\0' || c == '\f' ||
                (c == '\\' &&
                 (p_ + 1 == end_ || ObjText::IsLineEnd(p_[1]) || p_[1] == '\0' || p_[1] == '\f'))) {
                return false;
            }
        }
        return true;
    }

    std::string_view Token() {
        SkipBlanks();
        const char* start = p_;
        p_ = ObjText::TokenEnd(p_, end_);
        return {start, static_cast<std::size_t>(p_ - start)};
    }

    bool Number(ai_real& out) {
        SkipBlanks();
        const char* next = ObjText::NumberEnd(p_, end_, false);
        if (next == nullptr || !(next == end_ || ObjText::IsBlank(*next) || ObjText::IsLineEnd(*next))) {
            return false;
        }
        out = ObjText::Number(p_);
        p_ = next;
        return true;
    }

    bool Vertex() {
        ai_real x = 0, y = 0, z = 0;
        if (!Number(x) || !Number(y) || !Number(z)) {
            return false;
        }
        positions_.emplace_back(x, y, z);
        return EndLine();
    }

    bool TexCoord() {
        ai_real u = 0, v = 0, w = 0;
        if (!Number(u) || !Number(v)) {
            return false;
        }
        SkipBlanks();
        if (!AtLineEnd()) {
            if (!Number(w)) {
                return false;
            }
            uvs3d_ = true;
        }
        uvFlat_.push_back(w == 0 || !std::isfinite(w));
        // Assimp reads a coordinate that is no finite number as 0.
        uvs_.emplace_back(std::isfinite(u) ? u : 0.0f, std::isfinite(v) ? v : 0.0f);
        return EndLine();
    }

    bool Normal() {
        ai_real n = 0;
        if (!Number(n) || !Number(n) || !Number(n)) {
            return false;
        }
        ++normals_;
        return EndLine();
    }

    // A 1-based index, or a negative one counting back from the `count` read so far; written
    // as Assimp's digit counting reads it (no sign, no leading zero).
    bool Index(std::size_t count, std::uint32_t& out) {
        const bool back = *p_ == '-';
        const char* digits = p_ + (back ? 1 : 0);
        if (*digits < '1' || *digits > '9') {
            return false;
        }
        std::int64_t value = 0;
        const auto [next, ec] = std::from_chars(digits, end_, value);
        if (ec != std::errc{} || static_cast<std::size_t>(next - digits) > kIndexDigits) {
            return false;
        }
        p_ = next;
        const std::int64_t index = back ? static_cast<std::int64_t>(count) - value : value - 1;
        if (index < 0 || index >= static_cast<std::int64_t>(kNone)) {
            return false;
        }
        out = static_cast<std::uint32_t>(index);
        return true;
    }

    bool ReadCorner(Corner& corner) {
        if (!Index(positions_.size(), corner.v)) {
            return false;
        }
        if (*p_ == '/') {
            ++p_;
            if (*p_ != '/' && (uvs_.empty() || !Index(uvs_.size(), corner.t))) {
                return false;
            }
            if (*p_ == '/') {
                ++p_;
                std::uint32_t normal = 0;
                if (normals_ == 0 || !Index(normals_, normal)) {
                    return false;
                }
                highestNormal_ = std::max<std::size_t>(highestNormal_, std::size_t{normal} + 1);
            }
        }
        return ObjText::IsBlank(*p_) || AtLineEnd();
    }

    bool Face() {
        Corner corners[4];
        int count = 0;
        int textured = 0;
        for (;;) {
            SkipBlanks();
            if (AtLineEnd()) {
                break;
            }
            if (count == 4 || !ReadCorner(corners[count])) {
                return false;
            }
            textured += corners[count].t != kNone ? 1 : 0;
            ++count;
        }
        // Assimp splits a quad by a rule of its own (below); other polygons it cuts up by ear.
        if (count < 3 || (textured != 0 && textured != count)) {
            return false;
        }
        if (object_ == kNone) {
            CreateObject(kDefaultObject);
        }
        Mesh& mesh = meshes_[mesh_];
        if (mesh.faces == 0) {
            mesh.firstFace = faceCount_;
            mesh.firstCorner = static_cast<std::uint32_t>(corners_.size());
        }
        ++mesh.faces;
        mesh.corners += static_cast<std::uint32_t>(count);
        mesh.quads = mesh.quads || count == 4;
        (textured != 0 ? mesh.uvs : mesh.plain) = true;
        corners_.insert(corners_.end(), corners, corners + count);
        faceSizes_.push_back(static_cast<std::uint8_t>(count));
        ++faceCount_;
        return EndLine();
    }

    bool ObjectName() {
        const std::string_view token = Token();
        if (!ObjText::IsName(token) || !EndLine()) {
            return false;
        }
        std::string name(token);
        const auto found = objectByName_.find(name);
        if (found != objectByName_.end()) {
            object_ = found->second;  // Assimp goes on filling the current mesh
        } else {
            CreateObject(std::move(name));
        }
        return true;
    }

    bool Group() {
        const std::string_view token = Token();
        if (!ObjText::IsName(token) || !AtLineEnd() || !EndLine()) {
            return false;
        }
        if (activeGroup_ != token) {
            activeGroup_ = token;
            CreateObject(activeGroup_);
        }
        return true;
    }

    bool UseMaterial() {
        const std::string_view token = Token();
        if (!ObjText::IsName(token) || !AtLineEnd() || !EndLine()) {
            return false;
        }
        const std::string name(token);
        std::vector<ObjMaterial>& list = materials_.List();
        if (materials_.current != kNone && list[materials_.current].name == name) {
            return true;  // Assimp ignores a usemtl of the current material
        }
        std::uint32_t index = materials_.Find(name);
        if (index == kNone) {
            missingMaterials_.insert(name);
            index = materials_.Add(name);
        }
        materials_.current = index;
        if (NeedsNewMesh(index)) {
            CreateMesh();
        }
        meshes_[mesh_].material = index;
        return true;
    }

    bool NeedsNewMesh(std::uint32_t material) const {
        if (mesh_ == kNone) {
            return true;
        }
        const Mesh& mesh = meshes_[mesh_];
        return mesh.material != kNone && mesh.material != material && mesh.faces > 0;
    }

    // Only a library Assimp finds at the first try is read here; where it is missing Assimp
    // goes looking in other places.
    bool Library() {
        const std::string_view token = Token();
        if (!ObjText::IsName(token) || !AtLineEnd() || !EndLine()) {
            return false;
        }
        const std::string path = folder_.empty() ? std::string(token) : folder_ + "/" + std::string(token);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            return false;
        }
        std::optional<std::vector<unsigned char>> bytes = engine::FileSystem::ReadBytes(path);
        if (!bytes) {
            return false;
        }
        // Assimp refuses libraries of a few bytes.
        if (bytes->size() < kSmallestLibrary) {
            return false;
        }
        const std::string text(bytes->begin(), bytes->end());
        std::string refusal;
        if (!MtlReader::Read(text, materials_, mesh_ == kNone ? nullptr : &meshes_[mesh_].material,
                             refusal)) {
            if (!refusal.empty()) {
                error_ = engine::Format("material library '{0}' has {1}", path, refusal);
            }
            return false;
        }
        return true;
    }

    void CreateMesh() {
        mesh_ = static_cast<std::uint32_t>(meshes_.size());
        meshes_.emplace_back();
        if (object_ != kNone) {
            objects_[object_].meshes.push_back(mesh_);
        } else {
            messages_.emplace_back(kNoObject);
        }
    }

    void CreateObject(std::string name) {
        object_ = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
        objectByName_.try_emplace(std::move(name), object_);
        CreateMesh();
        if (materials_.current != kNone) {
            meshes_[mesh_].material = materials_.current;
        }
    }

    const char* p_;
    const char* end_;
    std::string folder_;
    std::string error_;

    std::vector<aiVector3D> positions_;
    std::vector<engine::Vec2> uvs_;
    std::vector<bool> uvFlat_;  // per texture coordinate: its third one is 0 (or none)
    bool uvs3d_ = false;        // some texture coordinate has a third one
    std::size_t normals_ = 0;
    std::size_t highestNormal_ = 0;  // 1 + the highest normal index a face uses
    std::vector<Corner> corners_;
    std::uint32_t faceCount_ = 0;
    std::vector<std::uint8_t> faceSizes_;  // 3 or 4 corners, per face

    std::vector<Mesh> meshes_;
    std::vector<Object> objects_;
    std::unordered_map<std::string, std::uint32_t> objectByName_;  // the first object of each name
    std::uint32_t mesh_ = kNone;
    std::uint32_t object_ = kNone;
    std::string activeGroup_;

    ObjMaterials materials_;
    std::set<std::string> missingMaterials_;
    std::vector<std::string> messages_;
};

// Assimp's triangulation of a quad: a fan from its one concave corner, if it has one (where
// the angles to its neighbours across the diagonal add up to more than pi), else from corner 0.
// The same operations in the same order as Assimp's, on the file's positions.
unsigned ConcaveCorner(const aiVector3D* const q[4]) {
    for (unsigned i = 0; i < 4; ++i) {
        const aiVector3D& v = *q[i];
        aiVector3D left = *q[(i + 3) % 4] - v;
        aiVector3D diag = *q[(i + 2) % 4] - v;
        aiVector3D right = *q[(i + 1) % 4] - v;
        left.Normalize();
        diag.Normalize();
        right.Normalize();
        const float angle = std::acos(left * diag) + std::acos(right * diag);
        if (angle > AI_MATH_PI_F) {
            return i;
        }
    }
    return 0;
}

std::vector<std::uint32_t> Parser::SplitQuads(const Mesh& mesh) const {
    std::vector<std::uint32_t> triangles;
    triangles.reserve(std::size_t{6} * mesh.faces);
    std::uint32_t corner = 0;  // the face's first, counted from the mesh's first
    std::size_t face = mesh.firstFace;
    for (std::uint32_t f = 0; f < mesh.faces; ++f, ++face) {
        if (faceSizes_[face] == 3) {
            triangles.insert(triangles.end(), {corner, corner + 1, corner + 2});
            corner += 3;
            continue;
        }
        const aiVector3D* q[4];
        for (unsigned i = 0; i < 4; ++i) {
            q[i] = &positions_[corners_[mesh.firstCorner + corner + i].v];
        }
        const std::uint32_t s = ConcaveCorner(q);
        const std::uint32_t t[4] = {corner, corner + 1, corner + 2, corner + 3};
        triangles.insert(triangles.end(), {t[s], t[(s + 1) % 4], t[(s + 2) % 4]});
        triangles.insert(triangles.end(), {t[s], t[(s + 2) % 4], t[(s + 3) % 4]});
        corner += 4;
    }
    return triangles;
}

bool Parser::FlatUvs(const Mesh& mesh) const {
    for (std::size_t k = mesh.firstCorner; k < std::size_t{mesh.firstCorner} + mesh.corners; ++k) {
        if (!uvFlat_[corners_[k].t]) {
            return false;
        }
    }
    return true;
}

std::optional<ObjModel> Parser::Finish() {
    for (const Corner& c : corners_) {
        if (c.v >= positions_.size() || (c.t != kNone && c.t >= uvs_.size())) {
            return std::nullopt;  // Assimp fails with its own words
        }
    }
    if (highestNormal_ > normals_) {
        return std::nullopt;
    }
    ObjModel out;
    std::vector<std::string> flat;  // Assimp's scene check logs after all it logged reading
    bool fileOrder = true;          // the scene's order is the file's (as in most files)
    std::uint32_t corners = 0;
    std::vector<std::uint32_t> sourceFirst;  // per part, its first corner in the file
    // Assimp's scene lists each object's meshes in turn, objects in the order they were made.
    for (const Object& object : objects_) {
        for (const std::uint32_t id : object.meshes) {
            const Mesh& mesh = meshes_[id];
            if (mesh.faces == 0) {
                continue;
            }
            if (mesh.uvs && mesh.plain) {
                return std::nullopt;  // Assimp gives the untextured corners (0, 0): rare, not done here
            }
            ObjPart part;
            part.firstCorner = corners;
            part.corners = mesh.corners;
            part.material = mesh.material == kNone ? 0 : mesh.material;
            part.hasUvs = mesh.uvs;
            fileOrder = fileOrder && mesh.firstCorner == corners;
            sourceFirst.push_back(mesh.firstCorner);
            if (mesh.quads) {
                part.triangles = SplitQuads(mesh);
            }
            corners += part.corners;
            out.parts.push_back(part);
            if (mesh.uvs && uvs3d_ && FlatUvs(mesh)) {
                flat.emplace_back(kFlatUvs);
            }
        }
    }
    if (corners != corners_.size()) {
        return std::nullopt;
    }
    if (fileOrder) {
        out.corners = std::move(corners_);
    } else {
        out.corners.reserve(corners_.size());
        for (std::size_t i = 0; i < out.parts.size(); ++i) {
            const auto from = corners_.begin() + sourceFirst[i];
            out.corners.insert(out.corners.end(), from, from + out.parts[i].corners);
        }
    }
    out.positions = std::move(positions_);
    out.uvs = std::move(uvs_);
    out.materials = materials_.List();
    out.missingMaterials = missingMaterials_;
    // Assimp then makes its materials, then checks the scene, each logging as it goes.
    std::vector<std::string> messages = messages_;
    for (const ObjMaterial& m : materials_.List()) {
        if (m.illumination < 0 || m.illumination > 2) {
            messages.emplace_back(kIllumination);
        }
    }
    messages.insert(messages.end(), flat.begin(), flat.end());
    // Assimp's logger drops a message that repeats the one before.
    messages.erase(std::unique(messages.begin(), messages.end()), messages.end());
    out.messages = std::move(messages);
    return out;
}

// Assimp reads a file larger than its block in pieces: it then drops a last line without a
// line end, and at the end of each block it looks past the block for a line continuation.
bool ReadAsOneBlockWould(const Text& text) {
    if (text.Size() <= kAssimpBlock) {
        return true;
    }
    for (std::size_t last = kAssimpBlock - 1; last < text.Size(); last += kAssimpBlock) {
        if (text.Begin()[last] == '\\') {
            return false;
        }
    }
    return ObjText::IsLineEnd(text.End()[-1]);
}

}  // namespace

std::optional<ObjModel> ObjReader::Read(const std::string& path, std::string& error) {
    // Assimp takes the folder up to the last slash or backslash; backslashes are left to it.
    if (path.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    Text text;
    if (!text.Load(path) || text.Size() < kSmallestFile || !ReadAsOneBlockWould(text)) {
        return std::nullopt;
    }
    const std::size_t slash = path.rfind('/');
    Parser parser(text, slash == std::string::npos ? std::string() : path.substr(0, slash));
    if (!parser.Run()) {
        error = parser.Error();
        return std::nullopt;
    }
    return parser.Finish();
}

}  // namespace Kelvane
