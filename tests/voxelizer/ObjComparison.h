#pragma once
// Test helper: loads a mesh file through MeshImporter's fast OBJ path and through Assimp alone
// and tells the first difference between the two source meshes, their errors or what they logged.
#include <string>

namespace Kelvane::test {

// "" when both give the same; else what differs.
std::string DifferenceFromAssimp(const std::string& path);

}  // namespace Kelvane::test
