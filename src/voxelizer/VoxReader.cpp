/*
 * Reads a .vox file in two stages: parsing collects models, palette and scene nodes by id, then
 * flattening turns them into one voxel list. Nodes may refer to nodes or models that come later in
 * the file, so references are resolved only after the last chunk. Flattening first measures and
 * checks the graph with Count, then places it with Visit, which relies on those checks. Problems
 * at any depth are thrown as ReadFailure and become the error text in Read.
 */
#include "voxelizer/VoxReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace Kelvane {

namespace {

// Thrown by the helpers below and caught in Read, so it does not leave this unit.
struct ReadFailure {
    std::string message;
};

// A bounded view of bytes it does not own. The base is the view's position in the file, so a
// cursor over one chunk still reports file offsets in its messages.
class Cursor {
public:
    Cursor(const std::uint8_t* data, std::size_t size, std::size_t base)
        : data_(data), size_(size), base_(base) {}

    std::size_t Offset() const { return base_ + at_; }
    bool AtEnd() const { return at_ >= size_; }
    std::size_t Left() const { return size_ - at_; }

    // Comparing n with what is left, instead of adding it to the position, cannot overflow. The
    // returned pointer goes into the file's buffer and is valid only as long as that buffer.
    const std::uint8_t* Take(std::size_t n, const char* what) {
        if (n > Left()) {
            throw ReadFailure{engine::Format("truncated at byte {0} reading {1}", Offset(), what)};
        }
        const std::uint8_t* p = data_ + at_;
        at_ += n;
        return p;
    }
    // Assembles the little-endian value in unsigned arithmetic, so a high top byte is not shifted
    // into a sign bit. Bytes 150, 0, 0, 0 give 150.
    std::int32_t Int(const char* what) {
        const std::uint8_t* p = Take(4, what);
        return static_cast<std::int32_t>(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                         std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    }
    // Reads a count and refuses it before anyone reserves memory or loops on it, if the remaining
    // bytes cannot hold that many entries of the smallest size. With 10 bytes left and 4 per
    // entry, 2 passes and 3 fails. Dividing avoids the overflow a product could have.
    std::size_t Count(const char* what, std::size_t minBytesEach) {
        const std::size_t at = Offset();
        const std::int32_t n = Int(what);
        if (n < 0) {
            throw ReadFailure{engine::Format("bad {0} {1} at byte {2}", what, n, at)};
        }
        if (minBytesEach > 0 && static_cast<std::size_t>(n) > Left() / minBytesEach) {
            throw ReadFailure{engine::Format(
                "truncated: {0} {1} at byte {2} needs more than the {3} bytes left", what, n, at, Left())};
        }
        return static_cast<std::size_t>(n);
    }
    std::string String(const char* what) {
        const std::size_t n = Count(what, 1);
        const std::uint8_t* p = Take(n, what);
        return std::string(reinterpret_cast<const char*>(p), n);
    }
    std::map<std::string, std::string> Dict() {
        std::map<std::string, std::string> out;
        // An entry takes at least 8 bytes: the two 4-byte lengths of an empty key and an empty
        // value.
        const std::size_t n = Count("dictionary size", 8);
        for (std::size_t i = 0; i < n; ++i) {
            // The key needs its own statement: in a single assignment the right side is evaluated
            // first, which would read the value before the key. A repeated key keeps its last
            // value.
            std::string key = String("dictionary key");
            out[key] = String("dictionary value");
        }
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t base_;
    std::size_t at_ = 0;
};

struct Model {
    std::array<int, 3> size{};
    std::vector<VoxVoxel> voxels;
};

// Scene graphs may reuse a node under several parents, so a few hundred bytes of groups that
// each list the next node twice place a model 2^depth times. The expansion is counted before
// anything is placed and refused past these limits.
constexpr int kMaxDepth = 64;
constexpr std::uint64_t kMaxPlacedNodes = std::uint64_t{1} << 20;
constexpr std::uint64_t kMaxPlacedVoxels = std::uint64_t{1} << 24;
// Translations are added up in 64 bits; a node or voxel farther than this from the origin on
// any axis is refused, so every coordinate and every difference of two fits an int.
constexpr std::int64_t kMaxCoordinate = std::int64_t{1} << 24;

using Point = std::array<std::int64_t, 3>;

// The limit itself is allowed. The offset names the node to blame in the message.
void CheckRange(const Point& p, const char* what, std::size_t at) {
    for (std::int64_t v : p) {
        if (v < -kMaxCoordinate || v > kMaxCoordinate) {
            throw ReadFailure{
                engine::Format("{0} ({1}, {2}, {3}) of the scene node at byte {4} is out of range (at most "
                               "{5} from the origin)",
                               what, p[0], p[1], p[2], at, kMaxCoordinate)};
        }
    }
}

// Integer rotation and translation, applied as R * v + t.
struct Transform {
    std::array<std::array<int, 3>, 3> r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Point t{};
    std::size_t at = 0;  // where the node was read, for messages

    // The products are 64-bit because the coordinates are, so in-range input cannot overflow
    // before the caller checks the result.
    Point Apply(const Point& v) const {
        Point out{};
        for (std::size_t i = 0; i < 3; ++i) {
            out[i] = r[i][0] * v[0] + r[i][1] * v[1] + r[i][2] * v[2] + t[i];
        }
        return out;
    }
    // Combines two placements so that the child acts first: R * (Rc * v + tc) + t. With rows (0,
    // -1, 0), (1, 0, 0), (0, 0, 1) and t = (10, 0, 0), a child translation (1, 2, 0) becomes (8,
    // 1, 0).
    Transform Then(const Transform& child) const {
        Transform out;
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) {
                out.r[i][j] = r[i][0] * child.r[0][j] + r[i][1] * child.r[1][j] + r[i][2] * child.r[2][j];
            }
        }
        out.t = Apply(child.t);
        out.at = child.at;
        // Checking at every level keeps the sums small however long the chain of parents is.
        CheckRange(out.t, "the translation", out.at);
        return out;
    }
};

// The meaning of children depends on kind: node ids for transforms and groups, indices into the
// models for shapes. The transform is read only for the Transform kind.
struct Node {
    enum class Kind { Transform, Group, Shape } kind = Kind::Group;
    Transform transform;
    std::vector<int> children;  // transform: one child; group: many; shape: model ids
};

// What a node's subtree becomes when expanded: nodes placed, voxels placed, levels below it.
// The counts stop growing past their limits, so they cannot overflow.
struct Expansion {
    // Starts at 1 to count the node itself.
    std::uint64_t nodes = 1;
    std::uint64_t voxels = 0;
    int height = 0;

    // Clamping to one past the limit, not to the limit, keeps an excess visible to the comparison
    // in Flatten. Two clamped values still add up far below the 64-bit maximum.
    void Add(const Expansion& child) {
        nodes = std::min(nodes + child.nodes, kMaxPlacedNodes + 1);
        voxels = std::min(voxels + child.voxels, kMaxPlacedVoxels + 1);
        height = std::max(height, child.height + 1);
    }
};

// Packed rotation: bits 0-1 and 2-3 give the column of the non-zero entry of rows 0 and 1
// (row 2 takes the remaining column); bits 4, 5, 6 make rows 0, 1, 2 negative.
std::array<std::array<int, 3>, 3> RotationFromByte(const std::string& text, std::size_t at) {
    int packed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failed] = std::from_chars(text.data(), end, packed);
    const int c0 = packed & 3;
    const int c1 = (packed >> 2) & 3;
    // Text after the number, a column index of 3 and two rows sharing a column are all refused, so
    // what passes is a signed permutation matrix.
    if (failed != std::errc{} || stop != end || packed < 0 || packed > 127 || c0 > 2 || c1 > 2 || c0 == c1) {
        throw ReadFailure{
            engine::Format("invalid rotation \"{0}\" in the node ending at byte {1}", text, at)};
    }
    // Columns 0, 1 and 2 add up to 3, which leaves the third by subtraction. "17" has c0 = 1, c1 =
    // 0 and bit 4 set, giving rows (0, -1, 0), (1, 0, 0), (0, 0, 1); "4" gives the identity.
    const int columns[3] = {c0, c1, 3 - c0 - c1};
    std::array<std::array<int, 3>, 3> r{};
    for (int row = 0; row < 3; ++row) {
        r[static_cast<std::size_t>(row)][static_cast<std::size_t>(columns[row])] =
            (packed >> (4 + row)) & 1 ? -1 : 1;
    }
    return r;
}

// Holds the state of one read. Run moves the scene out at the end, so an instance serves a single
// call.
class Parser {
public:
    explicit Parser(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    VoxScene Run() {
        Cursor header(bytes_.data(), bytes_.size(), 0);
        if (std::memcmp(header.Take(4, "the file signature"), "VOX ", 4) != 0) {
            throw ReadFailure{"not a .vox file (no \"VOX \" signature)"};
        }
        const int version = header.Int("the version");
        if (version != 150 && version != 200) {
            throw ReadFailure{engine::Format("unsupported .vox version {0} (150 and 200 are read)", version)};
        }
        // Set before any chunk is read, so that an RGBA chunk can replace it.
        scene_.palette = VoxScene::DefaultPalette();
        const std::uint8_t* id = header.Take(4, "the MAIN chunk");
        if (std::memcmp(id, "MAIN", 4) != 0) {
            throw ReadFailure{"the first chunk at byte 8 is not MAIN"};
        }
        // Both sizes precede the content, so each is checked against the bytes left on its own;
        // the two Take calls then catch a sum that is too large.
        const std::size_t content = header.Count("MAIN content size", 1);
        const std::size_t children = header.Count("MAIN children size", 1);
        header.Take(content, "MAIN content");
        const std::size_t start = header.Offset();
        Cursor body(header.Take(children, "MAIN children"), children, start);
        while (!body.AtEnd()) {
            Chunk(body);
        }
        // Has to wait for the last chunk, as nodes and models may be defined in any order.
        Flatten();
        return std::move(scene_);
    }

private:
    // Takes the chunk's content and children from the outer cursor before looking at the id.
    // Unknown chunks are thereby skipped, unread content does not shift the next chunk, and a
    // handler cannot read past its own content. Nested children are skipped without being parsed.
    void Chunk(Cursor& in) {
        const std::uint8_t* idBytes = in.Take(4, "a chunk id");
        const std::string id(reinterpret_cast<const char*>(idBytes), 4);
        const std::size_t content = in.Count("chunk content size", 1);
        const std::size_t childrenSize = in.Count("chunk children size", 1);
        const std::size_t at = in.Offset();
        Cursor c(in.Take(content, id.c_str()), content, at);
        in.Take(childrenSize, "chunk children");
        if (id == "SIZE") {
            Model m;
            for (int& s : m.size) {
                s = c.Int("SIZE");
            }
            if (std::any_of(m.size.begin(), m.size.end(), [](int s) { return s < 1; })) {
                throw ReadFailure{
                    engine::Format("the SIZE chunk at byte {0} gives {1} x {2} x {3}: a model is at "
                                   "least 1 voxel on each side",
                                   at, m.size[0], m.size[1], m.size[2])};
            }
            models_.push_back(std::move(m));
            // Marks the new model as still without voxels. If no XYZI follows, it stays in the
            // list as an empty model, so later model indices do not shift.
            sizeWaiting_ = true;
        } else if (id == "XYZI") {
            Voxels(c, at);
        } else if (id == "RGBA") {
            // Entry i of the file belongs to colour index i + 1, since index 0 means no voxel. The
            // loop ends at 255 to stay within the palette.
            for (std::size_t i = 0; i < 255; ++i) {
                const std::uint8_t* p = c.Take(4, "RGBA");
                scene_.palette[i + 1] = {p[0], p[1], p[2], p[3]};
            }
            scene_.hasPalette = true;
        } else if (id == "nTRN") {
            TransformNode(c);
        } else if (id == "nGRP") {
            const int nodeId = c.Int("nGRP id");
            c.Dict();
            // The reference stays valid while children are added, because a std::map does not move
            // its elements.
            Node& node = Insert(nodeId, Node::Kind::Group, at);
            const std::size_t n = c.Count("nGRP children", 4);
            for (std::size_t i = 0; i < n; ++i) {
                node.children.push_back(c.Int("nGRP child"));
            }
        } else if (id == "nSHP") {
            const int nodeId = c.Int("nSHP id");
            c.Dict();
            Node& node = Insert(nodeId, Node::Kind::Shape, at);
            // A model entry takes at least 8 bytes: its id and the size of an empty dictionary.
            const std::size_t n = c.Count("nSHP models", 8);
            for (std::size_t i = 0; i < n; ++i) {
                node.children.push_back(c.Int("nSHP model"));
                c.Dict();
            }
        }
    }

    void Voxels(Cursor& c, std::size_t at) {
        if (!sizeWaiting_) {
            throw ReadFailure{engine::Format("XYZI chunk at byte {0} without a SIZE chunk before it", at)};
        }
        // Clearing the flag ties each XYZI to one SIZE: a second XYZI in a row is refused instead
        // of adding to the same model.
        sizeWaiting_ = false;
        const std::size_t n = c.Count("voxel count", 4);
        Model& m = models_.back();
        m.voxels.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* v = c.Take(4, "a voxel");
            // Tested before the bounds, so an empty voxel outside the model is skipped, not
            // refused.
            if (v[3] == 0) {
                ++emptyIndexVoxels_;
                continue;
            }
            // Scene graphs centre a model by its size, so a voxel outside it would land
            // somewhere its author never saw it.
            if (v[0] >= m.size[0] || v[1] >= m.size[1] || v[2] >= m.size[2]) {
                throw ReadFailure{engine::Format(
                    "voxel {0} at ({1}, {2}, {3}) of the XYZI chunk at byte {4} lies outside its model's "
                    "size {5} x "
                    "{6} x {7}",
                    i + 1, int{v[0]}, int{v[1]}, int{v[2]}, at, m.size[0], m.size[1], m.size[2])};
            }
            m.voxels.push_back({v[0], v[1], v[2], v[3]});
        }
    }

    // The fields must be read in exactly this order, even the unused ones, because reading is what
    // moves the cursor on.
    void TransformNode(Cursor& c) {
        const std::size_t at = c.Offset();
        const int nodeId = c.Int("nTRN id");
        c.Dict();
        const int child = c.Int("nTRN child");
        c.Int("nTRN reserved id");
        c.Int("nTRN layer");
        const std::size_t frames = c.Count("nTRN frames", 4);
        Node& node = Insert(nodeId, Node::Kind::Transform, at);
        node.transform.at = at;
        node.children.push_back(child);
        for (std::size_t f = 0; f < frames; ++f) {
            std::map<std::string, std::string> attributes = c.Dict();
            // Later frames are still decoded, so a damaged one fails the read, but only the first
            // sets the placement.
            if (f != 0) {
                continue;
            }
            // A missing rotation leaves the identity, and a missing translation leaves zero.
            if (auto r = attributes.find("_r"); r != attributes.end()) {
                node.transform.r = RotationFromByte(r->second, c.Offset());
            }
            if (auto t = attributes.find("_t"); t != attributes.end()) {
                std::istringstream text(t->second);
                text >> node.transform.t[0] >> node.transform.t[1] >> node.transform.t[2];
                if (text.fail()) {
                    throw ReadFailure{
                        engine::Format("unreadable translation \"{0}\" in the node ending at byte {1}",
                                       t->second, c.Offset())};
                }
                CheckRange(node.transform.t, "the translation", at);
            }
        }
    }

    // Refuses a repeated id, so a later chunk cannot silently replace or extend a node that others
    // refer to.
    Node& Insert(int id, Node::Kind kind, std::size_t at) {
        auto [it, fresh] = nodes_.try_emplace(id);
        if (!fresh) {
            throw ReadFailure{engine::Format("scene node {0} defined twice (byte {1})", id, at)};
        }
        it->second.kind = kind;
        return it->second;
    }

    // The order matters: Count must succeed and its totals must pass before Visit runs, because
    // Visit has no limits of its own.
    void Flatten() {
        if (emptyIndexVoxels_ > 0) {
            engine::Log::Warning(engine::Format("{0} voxels with colour index 0 skipped", emptyIndexVoxels_));
        }
        if (models_.empty()) {
            throw ReadFailure{"the file holds no model"};
        }
        if (nodes_.empty()) {
            if (models_.size() > 1) {
                engine::Log::Warning(
                    engine::Format("{0} models without a scene: only the first is read", models_.size()));
            }
            // Without a scene graph the voxels keep their file coordinates: no centring and no
            // transform.
            Emit(models_.front(), Transform{}, false);
            return;
        }
        // Node 0 is the root. Nodes that it does not reach are neither checked nor placed.
        const Expansion scene = Count(0, 0);
        if (scene.nodes > kMaxPlacedNodes) {
            throw ReadFailure{engine::Format(
                "the scene graph expands to more than {0} placed nodes (its groups reuse nodes)",
                kMaxPlacedNodes)};
        }
        if (scene.voxels > kMaxPlacedVoxels) {
            throw ReadFailure{engine::Format("the scene places more than {0} voxels", kMaxPlacedVoxels)};
        }
        // The total is exact here, as a clamped one was refused above.
        scene_.voxels.reserve(static_cast<std::size_t>(scene.voxels));
        Visit(0, Transform{});
    }

    const Node& Find(int id) const {
        auto found = nodes_.find(id);
        if (found == nodes_.end()) {
            throw ReadFailure{engine::Format("scene node {0} is referenced but not defined", id)};
        }
        return found->second;
    }

    // Walks the graph once, each node's expansion remembered, so a graph that would expand
    // to billions of placements is measured in as many steps as it has nodes.
    Expansion Count(int id, int depth) {
        const Node& node = Find(id);
        // Comes before the lookup and the recursion: a node on the current path has no stored
        // result yet, so a cycle would otherwise recurse until the depth limit and be reported as
        // that.
        if (onPath_.contains(id)) {
            throw ReadFailure{engine::Format("the scene graph has a cycle through node {0}", id)};
        }
        // Stops a long chain on the way down, before its height is known.
        if (depth > kMaxDepth) {
            throw ReadFailure{engine::Format("the scene graph is nested deeper than {0} nodes", kMaxDepth)};
        }
        Expansion e;
        if (auto done = counted_.find(id); done != counted_.end()) {
            e = done->second;
        } else {
            onPath_.insert(id);
            if (node.kind == Node::Kind::Shape) {
                // Calling ModelOf here also validates the model index, even for a model without
                // voxels.
                e.voxels = node.children.empty() ? 0 : ModelOf(id, node).voxels.size();
            } else {
                for (int child : node.children) {
                    e.Add(Count(child, depth + 1));
                }
            }
            onPath_.erase(id);
            counted_[id] = e;
        }
        // A remembered subtree may be met again at a greater depth. One of height 10 passes at
        // depth 3, but at depth 60 it would reach 70, past the limit of 64.
        if (depth + e.height > kMaxDepth) {
            throw ReadFailure{engine::Format("the scene graph is nested deeper than {0} nodes", kMaxDepth)};
        }
        return e;
    }

    // The caller must make sure the shape has at least one model. The index comes straight from
    // the file, so negative values are refused before the cast.
    const Model& ModelOf(int id, const Node& shape) const {
        const int model = shape.children.front();
        if (model < 0 || static_cast<std::size_t>(model) >= models_.size()) {
            throw ReadFailure{
                engine::Format("shape node {0} refers to model {1} of {2}", id, model, models_.size())};
        }
        return models_[static_cast<std::size_t>(model)];
    }

    // Count has checked every reference, the depth and the size of what this places.
    void Visit(int id, const Transform& parent) {
        const Node& node = Find(id);
        switch (node.kind) {
            case Node::Kind::Transform:
                // A transform has exactly one child, added when it was read, so front() is valid.
                // Each call passes its own combined placement down, which lets a reused node
                // appear at several places.
                Visit(node.children.front(), parent.Then(node.transform));
                break;
            case Node::Kind::Group:
                for (int child : node.children) {
                    Visit(child, parent);
                }
                break;
            case Node::Kind::Shape:
                // A shape with several models is an animation; its first frame is taken.
                if (!node.children.empty()) {
                    Emit(ModelOf(id, node), parent, true);
                }
                break;
        }
    }

    // A placed model is centred on its node: voxel v lands at R * (v - size / 2) + t.
    void Emit(const Model& m, const Transform& transform, bool centred) {
        for (const VoxVoxel& v : m.voxels) {
            Point p{v.x, v.y, v.z};
            if (centred) {
                for (std::size_t i = 0; i < 3; ++i) {
                    // Integer division rounds down: size 5 moves 0..4 to -2..2, and size 4 moves
                    // 0..3 to -2..1. It must come before the rotation, so that the model turns
                    // about its centre.
                    p[i] -= m.size[i] / 2;
                }
            }
            const Point w = transform.Apply(p);
            // Has to precede the casts below, which rely on the values fitting an int.
            CheckRange(w, "a voxel", transform.at);
            scene_.voxels.push_back(
                {static_cast<int>(w[0]), static_cast<int>(w[1]), static_cast<int>(w[2]), v.colorIndex});
        }
    }

    // Only a reference: the caller's bytes must outlive the parser.
    const std::vector<std::uint8_t>& bytes_;
    VoxScene scene_;
    std::vector<Model> models_;
    std::map<int, Node> nodes_;
    // Finished results by node id, which keep Count linear in the size of a graph with shared
    // nodes.
    std::map<int, Expansion> counted_;
    // Nodes between the root and the one being counted; an id leaves once its subtree is done, so
    // sharing a node is not taken for a cycle.
    std::set<int> onPath_;
    std::size_t emptyIndexVoxels_ = 0;
    bool sizeWaiting_ = false;
};

}  // namespace

// On failure the partly built scene is dropped with the parser. The error text is left as it was
// on success, and other exceptions, such as a failed allocation, pass through to the caller.
std::optional<VoxScene> VoxReader::Read(const std::vector<std::uint8_t>& bytes, std::string& error) {
    try {
        return Parser(bytes).Run();
    } catch (const ReadFailure& failure) {
        error = failure.message;
        return std::nullopt;
    }
}

}  // namespace Kelvane
