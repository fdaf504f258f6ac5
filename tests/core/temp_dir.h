// A fresh folder per test, removed with everything in it afterwards; one implementation per platform.
#pragma once

#include <string>
#include <vector>

// Makes a new empty folder under the system's temporary folder and gives its path ("" when it cannot).
std::string MakeTempDir();
// Removes the folder and everything below it.
void RemoveTree(const std::string& path);
// dir and name joined with the platform's separator.
std::string JoinPath(const std::string& dir, const std::string& name);
// The names in the folder, sorted, without "." and "..".
std::vector<std::string> ListFolder(const std::string& dir);
