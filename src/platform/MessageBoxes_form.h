#pragma once

namespace platform {
// The message service's real boxes and the system sound; the program calls this once its QApplication exists.
void installMessageBoxes();
}
