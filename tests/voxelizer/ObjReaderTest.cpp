/*
 * Writes small OBJ files to a temporary folder and checks that reading them gives the same mesh,
 * error and log as Assimp does. ObjFolder owns the files, and DifferenceFromAssimp does the
 * comparison. The first test also checks which files ObjReader reads itself and which it hands on,
 * the second covers malformed input, and the third a library that must be refused before Assimp
 * sees it.
 */
#include "voxelizer/ObjReader.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ObjComparison.h"
#include "PngFixture.h"
#include "engine/core/Log.h"
#include "voxelizer/MeshImporter.h"

namespace Kelvane {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A folder that lives as long as the object. Its path depends only on the process id, so two
// objects alive at once in one process would share it, and the first to go would delete the
// other's files. Copying is off for the same reason.
class ObjFolder {
public:
    ObjFolder() : dir_(fs::temp_directory_path() / ("cubepaint-obj-reader-" + std::to_string(::getpid()))) {
        // A run that was cut short may have left files behind, and a stale library or texture
        // would change the results.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~ObjFolder() { fs::remove_all(dir_); }
    ObjFolder(const ObjFolder&) = delete;
    ObjFolder& operator=(const ObjFolder&) = delete;

    std::string Write(const std::string& name, const std::string& text) const {
        // Binary mode keeps "\r\n" and NUL bytes as given. The stream is a temporary, so the file
        // is flushed and closed before the path is returned. An existing file of that name is
        // overwritten.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    void WritePng(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
        pngfixture::WritePng(dir_ / name, r, g, b);
    }

private:
    fs::path dir_;
};

// Six vertices, four texture coordinates, two normals: enough for a few faces of each form.
const std::string kVertices =
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 -0.5\nv 0.25 -1e-2 2.5E1\nv -0 3.000001 1.5\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0.5 0.25\nvn 0 0 1\nvn 1 0 0\n";

// The materials differ in what they exercise: "painted" is indented with tabs and has a texture
// that the test writes, "lost" names a texture that is not there, and "odd" has a number without a
// leading zero. "odd" must stay last for the case that has no usemtl.
const std::string kLibrary =
    "# materials\n"
    "newmtl red\nKa 0.2 0.2 0.2\nKd 0.8 0.1 0.1\nKs 0 0 0\nNs 10\nd 1\nillum 2\n\n"
    "newmtl painted\n\tKd 1 1 1\n\tmap_Kd stripes.png\n\tmap_Bump bumps.png\n"
    "newmtl lost\nKd 0 0.5 0\nmap_Kd nowhere.png\n"
    "newmtl odd\nKd .25 1 0.5\nillum 4\n";

struct Case {
    const char* name;
    std::string obj;
    bool readHere;  // false: handed to Assimp
};

TEST(ObjReader, GivesWhatAssimpGives) {
    ObjFolder folder;
    folder.Write("lib.mtl", kLibrary);
    // Only this texture is written; nowhere.png and bumps.png stay missing.
    folder.WritePng("stripes.png", 10, 200, 30);
    const std::string lib = "mtllib lib.mtl\n";
    // Negative indices count back from what has been read so far. With six vertices -6 is the
    // first; after "v 2 2 2" there are seven, so -1 is the seventh and -3 the fifth. The cases
    // marked false are valid or tolerated input that the reader leaves to Assimp, so a form it
    // learns to read needs its flag changed.
    const Case cases[] = {
        {"plain triangles, no library", kVertices + "f 1 2 3\nf 1 3 4\nf 2 5 6\n", true},
        {"texture coordinates", lib + kVertices + "usemtl painted\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n", true},
        {"all corner forms",
         lib + kVertices +
             "usemtl red\nf 1/1/1 2/2/2 3/3/1\nf 2/-1 3/1 4/-2\nusemtl odd\nf 4//1 5//2 6//-1\nf 1 2 3\n",
         true},
        {"negative indices", kVertices + "f -6/-4 -5/-3 -4/-2\nv 2 2 2\nvt 0.75 0.5\nf -1/-1 -2/-2 -3/-5\n",
         true},
        {"several materials, one used twice",
         lib + kVertices + "usemtl red\nf 1 2 3\nusemtl odd\nf 2 3 4\nusemtl red\nf 4 5 6\n", true},
        {"a material the library lacks", lib + kVertices + "usemtl red\nf 1 2 3\nusemtl nosuch\nf 2 3 4\n",
         true},
        {"a missing texture", lib + kVertices + "usemtl lost\nf 1/1 2/2 3/3\n", true},
        {"the last library material without usemtl", lib + kVertices + "f 1 2 3\n", true},
        {"usemtl before any object or face", kVertices + "usemtl a\nusemtl b\nf 1 2 3\no x\nf 2 3 4\n", true},
        {"objects, groups and an object named again",
         lib + kVertices +
             "o a\nf 1 2 3\ng b\nusemtl red\nf 2 3 4\no c\nf 3 4 5\no a\nf 4 5 6\nusemtl odd\nf 1 2 3\n",
         true},
        {"a library after faces", kVertices + "f 1 2 3\n" + lib + "f 2 3 4\n", true},
        {"CRLF line ends", "mtllib lib.mtl\r\n" + kVertices + "usemtl painted\r\nf 1/1 2/2 3/3\r\n", true},
        {"comments, blank lines, smoothing groups",
         "# made by hand\n\n" + lib + kVertices +
             "s 1\n  \n# faces\nusemtl red\nf 1 2 3 \n\ns off\nf\t2\t3\t4\n",
         true},
        {"3D texture coordinates with no depth", kVertices + "vt 0 1 0\nf 1/1 2/2 3/5\no b\nf 1/1 2/2 3/3\n",
         true},
        {"no line end at the end", kVertices + "f 1 2 3", true},
        {"quads, convex, concave at each corner and degenerate, among triangles",
         "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nv 1.5 0.5 0\nv 0.5 0.5 0\nv 1 1 1\nvt 0 0\nvt 1 0\nvt 1 1\nvt "
         "0 1\n"
         "f 1 2 3 4\nf 1 2 3\nf 1 2 5 4\nf 5 2 3 4\nf 1 5 3 4\nf 1 2 3 5\nf 1 1 2 2\nf 6 6 6 6\nf 1 7 3 7\n"
         "o q\nusemtl a\nf 1/1 2/2 3/3 4/4\nf -1/-1 -2/-2 -3/-3\n",
         true},
        {"polygons of five corners", kVertices + "f 1 2 3 4 5\n", false},
        {"lines and points", kVertices + "f 1 2 3\nl 1 2\np 3\n", false},
        {"vertex colours", "v 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1\nf 1 2 3\n", false},
        {"a missing library", "mtllib gone.mtl\n" + kVertices + "usemtl red\nf 1 2 3\n", false},
        {"faces mixing textured and plain corners", kVertices + "f 1/1 2/2 3/3\nf 1 2 3\n", false},
        {"an unknown statement", kVertices + "cstype bezier\nf 1 2 3\n", false},
        {"an indented statement", kVertices + " f 1 2 3\nf 2 3 4\n", false},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Write("case.obj", c.obj);
        std::string error;
        // No mesh together with an empty error means the file is handed on; a refusal would set
        // the error. That is why the error must be empty in both kinds of case.
        EXPECT_EQ(ObjReader::Read(path, error).has_value(), c.readHere) << c.name;
        EXPECT_EQ(error, "") << c.name;
        // Compared even when the reader hands the file on, so the whole import is covered either
        // way.
        EXPECT_EQ(test::DifferenceFromAssimp(path), "") << c.name;
    }
}

// Malformed files: read here or not, they end as Assimp ends them, with a reason naming the
// file where there is no mesh.
TEST(ObjReader, BadInputEndsAsAssimpEndsIt) {
    ObjFolder folder;
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    // With three vertices, index 4 is one past the end, -4 resolves to one before the first (3 - 4
    // + 1 = 0), and 0 is no index at all, as OBJ counts from 1. Other cases have too few corners
    // or coordinates, numbers too large to hold, or no faces. The text with a NUL byte needs the s
    // suffix; without it the string would end at that byte.
    const std::string cases[] = {
        triangle + "f 1 2",
        triangle + "f 1 2 ",
        triangle + "f 1 2 4\n",
        triangle + "f -4 1 2\n",
        triangle + "f 1 2 0\n",
        triangle + "f 1/1 2/2 3/3\n",
        triangle + "f 99999999999 1 2\n",
        triangle + "f 1 2 3/\n",
        "v 1e99999 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
        "v 123456789012345678901234567890 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
        "v 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 1\nf 1 2 3\n",
        "v 0 0 x\nv 1 0 0\nv 0 1 0\nf 1 2 3\n",
        triangle + "vt 0\nf 1/1 2/1 3/1\n",
        "v 0 0 0\nv 1 0\0 0\nv 0 1 0\nf 1 2 3\n"s,
        "v 0 0 0\n",
        "# only a comment, no faces at all\n",
    };
    for (const std::string& text : cases) {
        const std::string path = folder.Write("bad.obj", text);
        EXPECT_EQ(test::DifferenceFromAssimp(path), "") << text;
        std::string error;
        // Takes in what the import logs. It is created after the comparison, which captures its
        // own logs.
        engine::LogCapture log;
        // Some of these texts may still give a mesh; just the failures owe a message that names
        // the file.
        if (!MeshImporter::Load(path, error)) {
            EXPECT_NE(error.find("bad.obj"), std::string::npos) << text << ": " << error;
        }
    }
}

// Assimp 5.2 crashes on a material library with a texture before its first material; a file
// whose library the reader gets to is refused with a reason instead. A reflection map there
// is one Assimp ignores.
TEST(ObjReader, RefusesALibraryAssimpWouldCrashOn) {
    ObjFolder folder;
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    folder.Write("early.mtl", "map_Kd red.png\nnewmtl A\nKd 1 0 0\n");
    folder.Write("reflection.mtl", "refl sky.png\nnewmtl A\nKd 1 0 0\n");
    const std::string early = folder.Write("early.obj", "mtllib early.mtl\n" + triangle);
    std::string error;
    engine::LogCapture log;
    // DifferenceFromAssimp is not used for this file because it would hand the library straight to
    // Assimp, which crashes on it.
    EXPECT_FALSE(MeshImporter::Load(early, error));
    // The message is checked in two pieces, since the folder part of the library's path stands
    // between them.
    EXPECT_NE(error.find("cannot read mesh '" + early + "': material library '"), std::string::npos) << error;
    EXPECT_NE(error.find("early.mtl' has a texture before its first material (newmtl)"), std::string::npos)
        << error;
    const std::string reflection = folder.Write("reflection.obj", "mtllib reflection.mtl\n" + triangle);
    // The same place in the library, but with a statement Assimp ignores, so here both ways can be
    // run and must agree. It keeps the refusal above from growing to cover files that load.
    EXPECT_EQ(test::DifferenceFromAssimp(reflection), "");
}

}  // namespace
}  // namespace Kelvane
