#pragma once
// Named sorting layers, drawn in the order they were defined. "Default" and
// "AboveDefault" exist from the start; scenes may add more.
#include <string>
#include <vector>

namespace Engine {

class SortingLayer {
public:
    // Position of a layer in draw order; unknown names count as "Default".
    static int GetLayerValueFromName(const std::string& name);
    static bool Exists(const std::string& name);
    // Appends a layer (no-op if it exists).
    static void Add(const std::string& name);
    // Inserts before an existing layer (appends when that one is unknown).
    static void AddBefore(const std::string& name, const std::string& before);
    static const std::vector<std::string>& layers();
    static void ResetForTests();
};

}  // namespace Engine
