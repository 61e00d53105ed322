// The folder the game starts in. It reads its tank bitmaps by bare name from its working
// directory; on Linux the command on the PATH chooses that directory, on Windows the program
// itself, by the same rule, so that it runs from anywhere: the current folder when it holds
// any of the bitmaps that lie beside the program (the player's own), else the program's.
#pragma once

#include <filesystem>

namespace start_folder {

// `current` when it holds a file or folder named as one of the .bmp files in
// `programFolder`, else `programFolder`.
std::filesystem::path chosen(const std::filesystem::path& current,
                             const std::filesystem::path& programFolder);

// Makes the chosen folder the working directory where the program chooses it (Windows);
// elsewhere it does nothing.
void choose();

}  // namespace start_folder
