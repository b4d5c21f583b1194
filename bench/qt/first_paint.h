// Ends the event loop right after the first paint of a top-level window has reached the
// screen, so a whole process can be timed from start to a painted window.
#pragma once

namespace qorvel::bench {

// Call once the QApplication exists.
void QuitAfterFirstPaint();

}  // namespace qorvel::bench
