// Where the program keeps the files it writes beside itself, settings.ini and
// izbrannoe.qfv: the program's folder, or, when that cannot be written (an
// installation under Program Files), a folder of the user's own,
// "%APPDATA%\Citrelle\". The first time the user's folder is taken, the files
// found beside the program are copied there, so nothing kept so far is lost.
#pragma once

#include <string>

namespace citrelle {

// The files the program keeps in its data folder.
inline constexpr const char* kDataFiles[] = {"settings.ini", "izbrannoe.qfv"};

// The data folder, with a trailing backslash (the about box names it); chosen
// on the first call, the same for the rest of the run.
std::string dataFolder();

// The choice itself: `programFolder` when `programWritable`, else
// `userFolder` (made when missing), into which every data file of
// `programFolder` not there yet is copied. Both folders end in a backslash.
// Without a user's folder to go to, the program's folder it is.
std::string chooseDataFolder(const std::string& programFolder, const std::string& userFolder, bool programWritable);

// Whether a new file can be made in `folder` (trailing backslash): it tries one.
bool folderWritable(const std::string& folder);

// "%APPDATA%\Citrelle\", or empty when the system names no such folder.
std::string userDataFolder();

}  // namespace citrelle
