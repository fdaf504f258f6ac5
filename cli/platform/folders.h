// Looking at and making the folders and files that the command line names; one implementation per platform.
#pragma once

#include <string>

// Gives 1 when anything is at path, a dangling link too (a write would go through it).
int PathExists(const char* path);

// Gives 1 when path is a folder.
int IsFolder(const char* path);

// Gives 1 when the save file's lock may stay held while the save file at path is opened and tested. Not on
// Windows where its folder takes no new file: the lock is then a hold on the save file itself, which the open's
// test, held without sharing, would meet; writers there write into the file in place and never replace it.
int CanHoldLockThroughOpen(const char* path);

// Makes the folder at path (its parent must exist); gives 1 when made, 0 with the reason left for
// DescribeFileFailure.
int MakeFolder(const char* path);

// folder and name joined as the core joins them (platform/path.h), whatever their length; on Windows every '/' of
// folder becomes '\\' first.
std::string JoinFolderAndName(const std::string& folder, const char* name);
