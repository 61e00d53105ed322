#include "app/start_folder.h"

namespace start_folder {

// The command on the PATH chose it.
void choose() {}

}  // namespace start_folder
